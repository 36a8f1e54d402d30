#include "state/RunState.h"

void RunState::setWindowStart(int i, int lineCount) {
    if (windowStart && *windowStart == i)
        return;
    if (i >= 0 && i < lineCount)
        windowStart = i;
    else if (i == -1)
        windowStart.reset();
}
