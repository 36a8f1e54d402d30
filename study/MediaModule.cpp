// The media module: the clip player with FFmpeg and Qt Multimedia, built as a
// library of its own that the program loads after its first frame.
#include "study/MediaClipPlayer.h"

extern "C" Q_DECL_EXPORT ClipPlayer* mub_make_clip_player(ClipScreen* screen, Reporter* reporter) {
    return new MediaClipPlayer(screen, *reporter);
}
