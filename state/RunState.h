#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The values that live for the whole run and that every subsystem reaches.
struct RunState {
    std::optional<int> windowStart; // song index on the top line button; none before start-up
    qint32 lineIndex = 0;           // the value handed to the stores
    QString restingText;            // what the entry box shows at rest
    qint32 readStep = 9;            // automatic reading counter; 9 = no reading under way
    bool penDown = false;           // a mouse button is held on the writing pad
    QString iniPath;                // settings file, worked out before each write
    int rowLine = -1;               // song index of the line on the character row; -1 for free text

    // The window start rule: the same value changes nothing, a line index
    // takes, -1 gives none, anything else is ignored.
    void setWindowStart(int i, int lineCount);
};
