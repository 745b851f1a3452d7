#pragma once
// The desktop program's network check, plugged in once: the runner with
// what the running copy knows (its port, its roster's sources), the window
// opened from the View menu, and the note after a quiet first minute.
#include "CheckRunner.h"
#include "QuietWatch.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace lanyx {
class ChatNode;
}

namespace lanyx::netcheck {

class frmNetCheck;

class NetCheckUi : public QObject {
    Q_OBJECT
public:
    // `listed`: how many extra destinations the copy's list names now.
    NetCheckUi(ChatNode& node, std::function<std::size_t()> listed, QObject* parent = nullptr);
    ~NetCheckUi() override;

    // Where the window and the note go (the main window).
    std::function<QWidget*()> parentWindow;
    // Other parts add their findings here (a relay's connection).
    CheckProbes& probes() { return runner_.probes(); }
    CheckRunner& runner() { return runner_; }

    // The window; runs the check when it has not run yet.
    void show();
    // From now on: nobody heard within a minute runs the check, and the note says what it found.
    void watchQuiet();

private:
    ChatNode& node_;
    std::function<std::size_t()> listed_;
    CheckRunner runner_;
    std::unique_ptr<QuietWatch> quiet_;
    QPointer<frmNetCheck> window_;
    bool noteDue_ = false;
};

}  // namespace lanyx::netcheck
