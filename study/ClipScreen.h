#pragma once

#include "study/ClipProbe.h"

#include <QList>

// Where a clip's pictures are shown: the clip window in the program. The
// clip player, which may live in the media module, reaches it only through
// this interface.
class ClipScreen {
public:
    virtual ~ClipScreen() = default;
    virtual void start(QList<ClipProbe::Picture> pictures) = 0;
    virtual void clear() = 0;
};
