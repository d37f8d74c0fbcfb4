#include "background.h"

#include <QDebug>
#include <exception>

namespace mindwick {

namespace {

QString describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QCoro::Task<void> logFailure(QCoro::Task<void> task, QString what) {
    try {
        co_await std::move(task);
    } catch (...) {
        qWarning().noquote() << what << "failed:" << describe(std::current_exception());
    }
}

}  // namespace

void runInBackground(QCoro::Task<void> task, const QString& what) {
    // A task runs on its own once started; dropping its handle does not end it.
    QCoro::Task<void> guarded = logFailure(std::move(task), what);
    Q_UNUSED(guarded);
}

}  // namespace mindwick
