#pragma once

#include <QString>

// Plays one clip at a time; every play of an existing file cuts the running
// clip short. Controls state what they want and never hold the player.
class ClipPlayer {
public:
    enum class Result {
        Missing, // no such file: nothing happened, a running clip goes on
        Playing, // the clip is open and playing
        Failed,  // the clip could not be opened; the error has been reported
    };

    virtual ~ClipPlayer() = default;
    virtual Result play(const QString& path) = 0;
    virtual void stop() = 0;
    // Brings the media system up ahead of the first clip, between events.
    virtual void prepare() {}
};
