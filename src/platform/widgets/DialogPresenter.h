#pragma once

#include "platform/widgets/MessagePresenter.h"

// Draws the message dialog as a QMessageBox: Turkish title by kind with the kind's sound, the
// Turkish captions of the button table, the focused button pressed by Enter, 15-point text,
// centred over the active window. Escape and the window frame's close button answer
// MesajSonucu::Vazgec, which is neither Yes, No nor OK, so every caller reads it as the answer it
// does not test for.
class DialogPresenter : public MessagePresenter
{
public:
    static constexpr int messagePointSize = 15;

    int present(const MessageRequest &request) override;
};
