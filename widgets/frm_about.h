// The about box: the program's name, purpose line, version, date, the version of this build and
// the makers on a white panel, framed by a colour gradient drawn anew at every opening.
#pragma once

#include "common/interfaces.h"

#include <QDialog>
#include <QImage>

namespace pako {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    // Draws the frame colour from `rnd` (one draw), lays out the window and centres it on
    // the screen; show it with exec().
    frmAbout(RandomSource& rnd, QWidget* parent = nullptr);

    // Colour scheme of this opening's frame, 1..6 (never the grey 7).
    int scheme() const { return m_scheme; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawBackground();

    int m_scheme = 1;
    QImage m_back;
};

}  // namespace pako
