#pragma once

#include <QtGlobal>

class Reporter;

// The song position kept between runs in the per-user settings
// (organisation "Tavrel", application "Mub", key ListBoxIndex/ListBoxIndex).
// Each call opens the store, does its work and releases it.
class PositionStore {
public:
    explicit PositionStore(Reporter& reporter) : m_reporter(reporter) {}

    // 0 when nothing is stored or the value is no 32-bit integer.
    qint32 load() const;
    // False, after reporting, when the store refuses the write.
    bool save(qint32 n) const;

private:
    Reporter& m_reporter;
};
