#include "NetCheckUi.h"

#include "ChatNode.h"
#include "RunState.h"
#include "frmNetCheck.h"

#include <QWidget>

namespace lanyx::netcheck {

NetCheckUi::NetCheckUi(ChatNode& node, std::function<std::size_t()> listed, QObject* parent)
    : QObject(parent), node_(node), listed_(std::move(listed)), runner_(systemLayer(), [this] {
          CheckOptions o;
          o.ownSocket = true;
          o.probeName = ProbeName(node_.state().MyName);
          o.listedDestinations = listed_ ? listed_() : 0;
          // Copies the roster holds whose keys answered from another subnet.
          for (const auto& u : node_.users().users())
              for (const auto& s : node_.VerifiedSources(u.text)) o.knownSources.push_back(s);
          return o;
      }) {
    connect(&runner_, &CheckRunner::finished, this, [this] {
        if (!noteDue_) return;
        noteDue_ = false;
        showQuietNote(parentWindow ? parentWindow() : nullptr, runner_.findings(), [this] { show(); });
    });
}

NetCheckUi::~NetCheckUi() {
    delete window_;
}

void NetCheckUi::show() {
    if (!window_) {
        window_ = new frmNetCheck(runner_, parentWindow ? parentWindow() : nullptr);
        window_->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (runner_.findings().empty() && !runner_.running()) runner_.start();
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void NetCheckUi::watchQuiet() {
    quiet_ = std::make_unique<QuietWatch>(
        node_.users(), node_.pump(), [this] { return node_.state().MyName; },
        [this] {
            // Running already (opened from the menu): its end shows the note.
            noteDue_ = true;
            runner_.start();
        });
    quiet_->start();
}

}  // namespace lanyx::netcheck
