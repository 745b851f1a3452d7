#include "CheckRunner.h"

#include "Error.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

namespace lanyx::netcheck {

CheckRunner::CheckRunner(System& system, std::function<CheckOptions()> options, QObject* parent)
    : QObject(parent), system_(system), options_(std::move(options)) {
}

CheckRunner::~CheckRunner() {
    // The worker ends within its listening time; its result is dropped.
    if (worker_.joinable()) worker_.join();
}

bool CheckRunner::start() {
    if (running_) return false;
    if (worker_.joinable()) worker_.join();
    running_ = true;
    findings_.clear();
    Q_EMIT started();
    const auto options = options_ ? options_() : CheckOptions{};
    QPointer<CheckRunner> self(this);
    worker_ = std::thread([this, self, options] {
        auto found = runCheck(system_, options);
        QMetaObject::invokeMethod(
            this,
            [this, self, found = std::move(found)]() mutable {
                if (!self) return;
                for (auto* p : probes_.all()) {
                    auto more = p->run();
                    found.insert(found.end(), more.begin(), more.end());
                }
                findings_ = std::move(found);
                running_ = false;
                Q_EMIT finished();
            },
            Qt::QueuedConnection);
    });
    return true;
}

QString findingWords(const Finding& finding) {
    const auto english = englishWords(finding);
    const std::string key(keyOf(finding.code));
    // Findings other parts add bring their own words.
    if (finding.code == Code::Other) return QString::fromStdString(english);
    const QString translated = QCoreApplication::translate("lanyx::netcheck::Finding", key.c_str());
    if (translated == QString::fromStdString(key)) return QString::fromStdString(english);
    return QString::fromStdString(fillWords(translated.toStdString(), finding.details));
}

QString stateWords(State state) {
    switch (state) {
    case State::Ok: return QCoreApplication::translate("lanyx::netcheck::Finding", "OK");
    case State::Warning: return QCoreApplication::translate("lanyx::netcheck::Finding", "Warning");
    case State::Problem: return QCoreApplication::translate("lanyx::netcheck::Finding", "Problem");
    case State::Unknown: break;
    }
    return QCoreApplication::translate("lanyx::netcheck::Finding", "Could not tell");
}

}  // namespace lanyx::netcheck
