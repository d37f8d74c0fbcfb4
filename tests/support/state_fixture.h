#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

#include "app_state.h"

// An app state as start-up makes it, over a temporary folder: packaged packs under
// "data/assets/packs", the store in "support", no website (a closed loopback port).
namespace mindwick::testing {

// A pack `slug` with one section "verbal_analogies" ("Verbal Analogies") of `count` questions
// "q0".."q{count-1}" (answer A of A, B, C; difficulties 1 to 5 in turn; a stem and an
// explanation each) and an empty section "number_series"; `reader` says whether it is for
// children who read.
void writeSectionPack(const QString& folder, const QString& slug, int count, bool reader);

// A section of writeSectionsPack: its key, name, battery and number of questions.
struct SectionSpec {
    QString key;
    QString name;
    QString battery;
    int questions = 1;
};

// A pack `slug` with these sections, in order, each holding questions "{key}-1".."{key}-{n}"
// (text questions, answer A of A, B, C).
void writeSectionsPack(const QString& folder, const QString& slug,
                       const QList<SectionSpec>& sections, bool reader, bool draft = false,
                       const QString& title = QStringLiteral("Practice pack"),
                       const QString& grade = QStringLiteral("Grade 3"));

// A pack `slug` with one section per stem layout, each holding one question "{key}-1":
// "figure_matrices" (a 2 x 2 matrix of object pictures with photographs), "figure_classification"
// (a row of cells, one picture without a photograph), "paper_folding" (three steps),
// "picture_analogies" (one stem picture), "verbal_classification" (text only) and
// "sentence_completion" (a listening question). Pictures are drawn as coloured shapes; answer A
// is right everywhere. `matrices` more than 1 adds questions "figure_matrices-2".. to the first
// section.
void writePicturePack(const QString& folder, const QString& slug, bool reader, int matrices = 1);

// The section keys of writePicturePack, in order, with each question's layout.
inline const QStringList kLayoutSections{
    QStringLiteral("figure_matrices"),       QStringLiteral("figure_classification"),
    QStringLiteral("paper_folding"),         QStringLiteral("picture_analogies"),
    QStringLiteral("verbal_classification"), QStringLiteral("sentence_completion")};

class StateFixture {
  public:
    explicit StateFixture(VoiceFactory voices = {});

    QString data() const { return m_dir.filePath(QStringLiteral("data")); }
    QString packFolder(const QString& slug) const {
        return data() + QStringLiteral("/assets/packs/") + slug;
    }
    // Lists these packaged packs (already written to their folders) and makes the state; the
    // household is loaded.
    AppState& open(const QStringList& slugs);
    // Stores a child, reads the household again and gives the profile.
    ChildProfile addChild(const QString& nickname, const QString& test, const QString& grade);

    AppState& operator*() const { return *state; }
    AppState* operator->() const { return state.get(); }

  private:
    // The folder outlives the state, whose store keeps files open in it.
    QTemporaryDir m_dir;
    VoiceFactory m_voices;

  public:
    // The product website, when set before open(); else a port where nothing listens.
    QUrl site{QStringLiteral("http://127.0.0.1:9/")};
    // Where the state's update checker asks, when set before open(); else nowhere (a store copy).
    std::unique_ptr<Updater> updater;
    std::unique_ptr<AppState> state;
};

}  // namespace mindwick::testing
