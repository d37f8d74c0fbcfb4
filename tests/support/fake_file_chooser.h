#pragma once

#include "platform_services.h"

namespace mindwick::testing {

// Stands in for the platform's file dialogs: answers with a set path, or cancels.
class FakeFileChooser final : public platform::FileChooser {
  public:
    std::optional<QString> answer;
    platform::FileTypeGroup lastTypes;
    QString lastSuggestedName;

    bool isAvailable() const override { return true; }
    QCoro::Task<std::optional<QString>> chooseFileToOpen(platform::FileTypeGroup types) override {
        lastTypes = std::move(types);
        std::optional<QString> copy = answer;  // co_return of a member would move from it
        co_return copy;
    }
    QCoro::Task<std::optional<QString>> chooseFileToSave(QString suggestedName) override {
        lastSuggestedName = std::move(suggestedName);
        std::optional<QString> copy = answer;
        co_return copy;
    }
};

}  // namespace mindwick::testing
