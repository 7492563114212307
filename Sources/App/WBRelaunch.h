#pragma once

#include <QString>

// Starts the program again, with "-f", when it goes out of scope after a relaunch was asked
// for: made before the delegate and the scripting service, it goes after them, once this
// instance has let go of its bus name and its store.
class WBRelaunch
{
public:
    WBRelaunch() = default;
    ~WBRelaunch();
    WBRelaunch(const WBRelaunch&) = delete;
    WBRelaunch& operator=(const WBRelaunch&) = delete;

    // The program to start (this one's own file).
    void request(const QString& program);
    bool isRequested() const { return !mProgram.isEmpty(); }

private:
    QString mProgram;
};
