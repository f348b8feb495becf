#pragma once

// The progress panel of a batch run as the engine sees it: its Cancel flag and its message line.
// The application's panel implements it; a run without a panel passes none.

#include <QString>

class OuputProgressPanel
{
public:
    virtual ~OuputProgressPanel() = default;

    // True once the user pressed Cancel.
    virtual bool canceled() const = 0;
    // The message line of the panel.
    virtual void setProgressMsg(const QString &message) = 0;
};
