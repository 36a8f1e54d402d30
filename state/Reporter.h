#pragma once

#include <QString>

// Where refused operations are reported: the error box in the program, a
// recorder in tests.
class Reporter {
public:
    virtual ~Reporter() = default;
    virtual void error(const QString& message) = 0;
};
