#pragma once
// The "Network check" window: the findings of the last run, one row each
// with its state, and a button that runs it again. A view of CheckRunner.
#include "CheckRunner.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace lanyx::netcheck {

class frmNetCheck : public QDialog {
    Q_OBJECT
public:
    explicit frmNetCheck(CheckRunner& runner, QWidget* parent = nullptr);

    // Shows what the runner holds (or that it runs).
    void refresh();
    QTreeWidget* list() const { return list_; }
    QPushButton* runAgain() const { return again_; }

private:
    CheckRunner& runner_;
    QLabel* summary_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QPushButton* again_ = nullptr;
};

// The note a copy shows once, when it heard nobody for a minute and ran
// the check by itself: what it found in a line, and a button that opens
// the window. Closes with the parent.
void showQuietNote(QWidget* parent, const std::vector<Finding>& findings, std::function<void()> open);

}  // namespace lanyx::netcheck
