#pragma once
// The Network page of the Options window: the extra destinations every
// datagram also goes to (other subnets), one a line, each checked as it is
// typed: what cannot stand in the list is named, a name that does not
// resolve is shown as such, and the interfaces sent through are listed.
// Below, the relay to other sites through an MQTT broker, with a button
// that tries its settings once.
#include "Error.h"
#include "Networks.h"
#include "RelayConfig.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace lanyx::ui {

class NetworkPage : public QWidget {
    Q_OBJECT
public:
    // Looks a name up and calls back with its IPv4 addresses (none: it
    // does not resolve). Tests plug in their own.
    using Resolver = std::function<void(const QString& name, std::function<void(QStringList addresses)> done)>;
    explicit NetworkPage(QWidget* parent = nullptr);

    void setEntries(const std::vector<std::string>& entries);
    // The entries that can stand in the list, in order, without repeats.
    std::vector<std::string> entries() const;
    // The lines that cannot be saved, each with the reason.
    QStringList problems() const;
    void setResolver(Resolver r) { resolver_ = std::move(r); }
    // Checks the lines now rather than after the typing pause.
    void checkNow();

    // The relay's fields.
    void setRelay(const relay::RelaySettings& settings);
    // What they say; the failure (RelayUrlInvalid, RelaySettingInvalid) when
    // one cannot stand.
    Result<relay::RelaySettings> relaySettings() const;
    // Connects once with the settings and calls back with the result (on the
    // page's thread). Tests plug in their own; the build's MQTT client by default.
    using RelayTester = std::function<void(const relay::RelaySettings&, std::function<void(Result<void>)> done)>;
    void setRelayTester(RelayTester t) { tester_ = std::move(t); }
    // Tries the fields' settings (the Test connection button).
    void testRelay();
    QLineEdit* relayUrlEdit() const { return relayUrl_; }
    QPushButton* testButton() const { return test_; }
    QLabel* relayResultLabel() const { return relayResult_; }
    // The last test's result: none before one ended.
    const std::optional<Result<void>>& lastTest() const { return lastTest_; }

    QPlainTextEdit* editor() const { return txt_; }
    QLabel* checkLabel() const { return check_; }
    QLabel* interfacesLabel() const { return interfaces_; }

    Q_INVOKABLE void SetLan();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showCheck();
    QLabel* intro_ = nullptr;
    std::vector<net::LocalNetwork> networks_;
    QPlainTextEdit* txt_ = nullptr;
    QLabel* check_ = nullptr;
    QLabel* interfaces_ = nullptr;
    QTimer* pause_ = nullptr;
    Resolver resolver_;
    QLabel* relayIntro_ = nullptr;
    QLabel* relayUrlLabel_ = nullptr;
    QLabel* relayUserLabel_ = nullptr;
    QLabel* relayPasswordLabel_ = nullptr;
    QLabel* relayCaLabel_ = nullptr;
    QLabel* relayTopicLabel_ = nullptr;
    QLineEdit* relayUrl_ = nullptr;
    QLineEdit* relayUser_ = nullptr;
    QLineEdit* relayPassword_ = nullptr;
    QLineEdit* relayCa_ = nullptr;
    QLineEdit* relayTopic_ = nullptr;
    QPushButton* test_ = nullptr;
    QLabel* relayResult_ = nullptr;
    RelayTester tester_;
    std::optional<Result<void>> lastTest_;
    int testSerial_ = 0;
    // Names looked up: their addresses, empty when they do not resolve;
    // missing while the answer is awaited.
    std::map<QString, QStringList> answers_;
    std::map<QString, bool> asked_;
};

}  // namespace lanyx::ui
