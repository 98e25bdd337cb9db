// Message boxes of the game, behind a narrow interface so that tests of the windows can
// answer them without a modal loop. main.cpp hands every window the QMessageBox one
// (widgets/message_box_prompter.h).
#pragma once

#include <QString>

class QWidget;

namespace pako {

class Prompter {
public:
    virtual ~Prompter() = default;
    // An exclamation icon and an OK button.
    virtual void exclamation(QWidget* parent, const QString& title, const QString& text) = 0;
    // Yes and No with an exclamation icon, No the default button; true for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& title, const QString& text) = 0;
};

}  // namespace pako
