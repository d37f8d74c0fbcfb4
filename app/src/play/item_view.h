#pragma once

#include <QtQml/qqmlregistration.h>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QQuickImageProvider>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app_state.h"
#include "content_pack.h"
#include "item.h"

namespace mindwick {

// What a question's stem shows: a 2 x 2 matrix or a row of cells (a null cell is the one the
// child must find), a sequence of steps, one picture, or nothing.
struct StemParts {
    QString type;  // "matrix2x2", "row", "steps", "image" or "none"
    std::vector<std::optional<QString>> pictureNames;

    static StemParts of(const Item& item);
    // The stem's natural width at scale 1.
    double width(const ContentPack& pack) const;
};

// The one scale of a question's pictures and cards in a view of `width` x `height` (a height
// of 0 or less is unbounded) with `choices` cards, on a large window (its shorter side at least
// 600) or not, for a stem of natural width `stemWidth` (0: no stem). No lower bound.
double itemScale(double width, double height, int choices, bool large, double stemWidth);

// A choice card's content at scale 1: a picture grows with the scale; a text keeps its size, in
// a box at least 120 wide times the scale.
struct CardContent {
    QSizeF size;
    bool picture = true;
};

// How the item view lays out a question in a given space: one scale for every picture and card,
// and whether the cards stand beside the stem instead of under it.
struct ItemFit {
    double scale = 1;
    bool beside = false;
};

// What the item view draws of one question, enough to work out its height at any scale. The
// spacing is the view's: 16 of padding all round, 16 under the header, 40 between the stem and
// the cards (20 with no stem) or 24 beside it, cards 12 apart in centred lines, each card its
// content (at least its letter line wide) in 6 of padding, with 4 and its letter line under the
// content and a 6 high edge.
struct ItemShape {
    QString stemType = QStringLiteral("none");
    // The natural sizes of the stem's pictures as shown, the cell to find included.
    std::vector<QSizeF> cells;
    std::vector<CardContent> cards;
    double header = 0;     // the question header's height
    double letterRow = 0;  // the line with a card's letter and mark

    // The stem's size at scale s (empty for no stem).
    QSizeF stemAt(double s) const;
    // The height of the cards at scale s in centred lines `width` wide, and the widest line.
    std::pair<double, double> cardsAt(double s, double width) const;
    // Where the lines of cards of these widths begin in a space `width` wide (12 between
    // cards): as few lines as fit, as evenly filled as that many lines allow.
    static std::vector<std::size_t> lineBreaks(const std::vector<double>& widths, double width);
    // The view's content height at scale s in a view `width` wide; infinite when the cards do
    // not fit beside the stem.
    double heightAt(double s, bool beside, double width) const;
    // The largest scale, at most `largest`, at which the question fits `width` x `height`,
    // under the stem or beside it, whichever leaves the pictures larger (under on a tie). When
    // nothing fits, the scale stays at least kLeast (or `largest` when that is smaller) and the
    // view scrolls.
    ItemFit fit(double width, double height, double largest) const;

    static constexpr double kLeast = 0.35;
};

// The choice that a key picks among a question's choices (their ids, in order): the digits 1
// to 9 pick by position, a letter picks the choice of that id (ids are letters: "A"...) or,
// when no choice is named so, the choice at the letter's position in the alphabet. Nothing for
// other keys, for positions past the last choice, or with Control, Alt or Meta held (shortcuts).
std::optional<QString> choiceForKey(const QStringList& choiceIds, int key, int modifiers);

// Whether photographs can stand in for every picture of the question: the stem's pictures and
// the choices' pictures all have one, and there is at least one picture.
bool photoReady(const ContentPack& pack, const Item& item);

// Turns a picture to black and white as printed test booklets are: each channel becomes
// 0.299 red + 0.587 green + 0.114 blue, alpha unchanged.
QImage blackAndWhite(const QImage& image);

// Packs whose pictures QML may draw, by a key that names one loaded pack ("{slug}.{n}"): an
// updated pack with the same slug gets a new key, so no stale picture is shown from the cache.
// Packs are held weakly; a key outlives its pack harmlessly.
class PackImages {
  public:
    static QString keyOf(const PackPtr& pack);
    static PackPtr packOf(const QString& key);
};

// Question pictures for QML: "image://pack/{key}/{kind}/{name}?w={width}&h={height}", kind
// "draw" (the drawing), "gray" (the drawing in black and white) or "photo" (the photograph,
// cropped to cover the size, with corners rounded by the query's "r" times the width). The size
// is in the address rather than asked for separately, so a picture is decoded once per size. A
// drawing that cannot be loaded is logged as "Picture failed: {where}: {error}" and drawn as a box
// with a broken-picture sign; a photograph that cannot be loaded falls back to the drawing
// silently.
class PackImageProvider : public QQuickImageProvider {
  public:
    explicit PackImageProvider(QString dataFolder);
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

  private:
    QImage drawing(const QString& key, const ContentPack& pack, const QString& name, bool gray,
                   QSize box) const;
    QImage broken(QSize box) const;
    QString m_iconFolder;
    // Pictures already reported as failed ("{pack key}/{name}"): a picture drawn again at
    // another size is not reported again.
    mutable QMutex m_reportedLock;
    mutable QSet<QString> m_reported;
};

// One question as the item view shows it: the header text and whether it is read aloud, the
// stem's pictures, the choices with their pictures, and the picture style. Screens give it the
// pack key and the item id; it re-reads the household's picture style whenever the app state
// changes.
class ItemFace : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(mindwick::AppState* state READ state WRITE setState NOTIFY inputChanged)
    Q_PROPERTY(QString packKey READ packKey WRITE setPackKey NOTIFY inputChanged)
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY inputChanged)

    Q_PROPERTY(bool valid READ valid NOTIFY changed)
    Q_PROPERTY(QString stem READ stem NOTIFY changed)
    Q_PROPERTY(QString speakableStem READ speakableStem NOTIFY changed)
    Q_PROPERTY(QString layoutType READ layoutType NOTIFY changed)
    Q_PROPERTY(QString stemType READ stemType NOTIFY changed)
    Q_PROPERTY(double stemWidth READ stemWidth NOTIFY changed)
    Q_PROPERTY(bool reader READ reader NOTIFY changed)
    // The question text's style: "headlineSmall" for short texts in readers' packs, else
    // "titleMedium".
    Q_PROPERTY(QString headerStyle READ headerStyle NOTIFY changed)
    // The text is kept from children who do not read yet: a listening question in their pack.
    Q_PROPERTY(bool textHidden READ textHidden NOTIFY changed)
    Q_PROPERTY(QString answer READ answer NOTIFY changed)
    // [{name, source, photo, width, height}], a null entry for the missing cell.
    Q_PROPERTY(QVariantList cells READ cells NOTIFY changed)
    // [{id, text, picture}]; picture as a cell, or null.
    Q_PROPERTY(QVariantList choices READ choices NOTIFY changed)
    // The picture of the right choice, or null.
    Q_PROPERTY(QVariant answerPicture READ answerPicture NOTIFY changed)
    Q_PROPERTY(bool photos READ photos NOTIFY changed)
    Q_PROPERTY(bool blackAndWhite READ blackAndWhite NOTIFY changed)

  public:
    using QObject::QObject;

    AppState* state() const { return m_state; }
    void setState(AppState* state);
    QString packKey() const { return m_packKey; }
    void setPackKey(const QString& key);
    QString itemId() const { return m_itemId; }
    void setItemId(const QString& id);

    bool valid() const { return m_item != nullptr; }
    QString stem() const;
    QString speakableStem() const { return m_speakableStem; }
    QString layoutType() const { return m_layoutType; }
    QString stemType() const { return m_parts.type; }
    double stemWidth() const { return m_stemWidth; }
    bool reader() const { return m_pack && m_pack->reader(); }
    QString headerStyle() const;
    bool textHidden() const { return m_layoutType == QLatin1String("listen") && !reader(); }
    QString answer() const { return m_item ? m_item->answer : QString(); }
    QVariantList cells() const { return m_cells; }
    QVariantList choices() const { return m_choices; }
    QVariant answerPicture() const;
    bool photos() const { return m_photos; }
    bool blackAndWhite() const { return m_style == PictureStyle::testDay; }

    // A choice card's mark: "none", "picked", "right" or "wrong". Without a pick nothing is
    // marked; revealed, the right answer and a wrong pick are; otherwise the pick is.
    Q_INVOKABLE QString markOf(const QString& choiceId, const QString& picked, bool reveal) const;

    // The scale of every picture and card in a view of this size on a window whose shorter
    // side is `windowSide`, for `choices` cards and a stem of natural width `stemWidth` (passed
    // in so that QML bindings follow the question).
    Q_INVOKABLE double scaleFor(double width, double height, double windowSide, int choices,
                                double stemWidth) const;

    // The scale and arrangement that fit the question into `width` x `height` without growing
    // past `largest` (ItemShape::fit): {scale, beside}. The view measures what it alone knows:
    // the header's height, the cards' letter line and each text choice's size (in the choices'
    // order; anything for a picture choice). `revealed`: the cell to
    // find shows the right picture.
    Q_INVOKABLE QVariantMap fit(double width, double height, double largest, double header,
                                double letterRow, const QVariantList& textSizes,
                                bool revealed) const;
    // Where the lines of cards of these widths begin in `width` (ItemShape::lineBreaks).
    Q_INVOKABLE QVariantList lineBreaks(const QVariantList& widths, double width) const;

  signals:
    void inputChanged();
    void changed();

  private:
    void rebuild();
    void styleMayHaveChanged();
    QVariant pictureOf(const QString& name) const;

    QPointer<AppState> m_state;
    QString m_packKey;
    QString m_itemId;
    PackPtr m_pack;
    const Item* m_item = nullptr;
    StemParts m_parts;
    QString m_layoutType;
    QString m_speakableStem;
    double m_stemWidth = 0;
    QVariantList m_cells;
    QVariantList m_choices;
    bool m_photos = false;
    PictureStyle m_style = PictureStyle::drawings;
    QMetaObject::Connection m_stateConnection;
};

}  // namespace mindwick
