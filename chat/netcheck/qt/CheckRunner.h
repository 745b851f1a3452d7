#pragma once
// The programs' network check: runCheck on a thread of its own (it listens
// for a few seconds), then the probes other parts plugged in, on this
// thread, where their state lives. One run at a time.
#include "NetCheck.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace lanyx::netcheck {

class CheckRunner : public QObject {
    Q_OBJECT
public:
    // `options` is asked for at each run (the roster's sources change).
    CheckRunner(System& system, std::function<CheckOptions()> options, QObject* parent = nullptr);
    ~CheckRunner() override;

    CheckProbes& probes() { return probes_; }
    // False while one runs already.
    bool start();
    bool running() const { return running_; }
    const std::vector<Finding>& findings() const { return findings_; }

Q_SIGNALS:
    void started();
    void finished();

private:
    System& system_;
    std::function<CheckOptions()> options_;
    CheckProbes probes_;
    std::vector<Finding> findings_;
    bool running_ = false;
    std::thread worker_;
};

// What people read for a finding, in the language the program installed
// (context "lanyx::netcheck::Finding", looked up by the code's key, never
// by the English words); the English words where there is no translation.
QString findingWords(const Finding& finding);
QString stateWords(State state);

}  // namespace lanyx::netcheck
