// The game's message boxes as QMessageBox shows them.
#pragma once

#include "common/prompter.h"

namespace pako {

class MessageBoxPrompter final : public Prompter {
public:
    void exclamation(QWidget* parent, const QString& title, const QString& text) override;
    bool askYesNo(QWidget* parent, const QString& title, const QString& text) override;
};

}  // namespace pako
