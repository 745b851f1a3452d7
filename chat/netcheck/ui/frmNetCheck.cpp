#include "frmNetCheck.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace lanyx::netcheck {

frmNetCheck::frmNetCheck(CheckRunner& runner, QWidget* parent) : QDialog(parent), runner_(runner) {
    setObjectName("frmNetCheck");
    setWindowTitle(tr("Network check"));
    auto* layout = new QVBoxLayout(this);
    summary_ = new QLabel(this);
    summary_->setWordWrap(true);
    layout->addWidget(summary_);
    list_ = new QTreeWidget(this);
    list_->setObjectName("lvFindings");
    list_->setColumnCount(2);
    list_->setHeaderLabels({tr("State"), tr("Finding")});
    list_->setRootIsDecorated(false);
    list_->setWordWrap(true);
    list_->setUniformRowHeights(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list_->header()->setStretchLastSection(true);
    list_->setAccessibleName(tr("Findings"));
    summary_->setBuddy(list_);
    layout->addWidget(list_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    again_ = buttons->addButton(tr("&Run again"), QDialogButtonBox::ActionRole);
    again_->setObjectName("cmdRunAgain");
    connect(again_, &QPushButton::clicked, this, [this] { runner_.start(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    connect(&runner_, &CheckRunner::started, this, &frmNetCheck::refresh);
    connect(&runner_, &CheckRunner::finished, this, &frmNetCheck::refresh);
    resize(640, 420);
    refresh();
}

void frmNetCheck::refresh() {
    list_->clear();
    again_->setEnabled(!runner_.running());
    if (runner_.running()) {
        summary_->setText(tr("Checking the network (a few seconds)..."));
        return;
    }
    const auto& found = runner_.findings();
    const auto problems = std::count_if(found.begin(), found.end(),
                                        [](const Finding& f) { return f.state == State::Problem; });
    const auto warnings = std::count_if(found.begin(), found.end(),
                                        [](const Finding& f) { return f.state == State::Warning; });
    if (found.empty()) summary_->setText(tr("The check has not run yet."));
    else if (problems > 0) summary_->setText(tr("%n problem(s) found: see below what to do.", nullptr, int(problems)));
    else if (warnings > 0)
        summary_->setText(tr("No problem found, but %n thing(s) to look at.", nullptr, int(warnings)));
    else summary_->setText(tr("Nothing wrong found on this computer."));
    for (const auto& f : found) {
        auto* row = new QTreeWidgetItem(list_, {stateWords(f.state), findingWords(f)});
        row->setData(0, Qt::UserRole, static_cast<int>(f.state));
        row->setData(1, Qt::UserRole, QString::fromStdString(std::string(keyOf(f.code))));
        row->setToolTip(1, row->text(1));
    }
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
}

void showQuietNote(QWidget* parent, const std::vector<Finding>& findings, std::function<void()> open) {
    const auto problems = std::count_if(findings.begin(), findings.end(),
                                        [](const Finding& f) { return f.state == State::Problem; });
    auto* note = new QMessageBox(parent);
    note->setObjectName("noteQuiet");
    note->setAttribute(Qt::WA_DeleteOnClose);
    note->setIcon(problems > 0 ? QMessageBox::Warning : QMessageBox::Information);
    note->setWindowTitle(frmNetCheck::tr("Network check"));
    note->setText(problems > 0
                      ? frmNetCheck::tr("Nobody was heard for a minute. The network check found %n problem(s).",
                                        nullptr, int(problems))
                      : frmNetCheck::tr("Nobody was heard for a minute. The network check found nothing wrong on "
                                        "this computer; perhaps nobody else runs Lanyx on this network."));
    auto* show = note->addButton(frmNetCheck::tr("&Show the check"), QMessageBox::AcceptRole);
    note->addButton(QMessageBox::Close);
    note->setModal(false);
    QObject::connect(show, &QPushButton::clicked, note, [open] {
        if (open) open();
    });
    note->show();
}

}  // namespace lanyx::netcheck
