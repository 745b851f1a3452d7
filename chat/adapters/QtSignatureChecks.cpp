#include "QtSignatureChecks.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

namespace lanyx {

std::shared_ptr<SignatureChecks> MakeThreadedChecks() {
    QPointer<QCoreApplication> app = QCoreApplication::instance();
    return std::make_shared<ThreadedChecks>([app](std::function<void()> fn) {
        // Thread-safe: a queued call runs in the application's thread.
        if (app) QMetaObject::invokeMethod(app.data(), std::move(fn), Qt::QueuedConnection);
    });
}

}  // namespace lanyx
