/*
 * Asks for a date range and leaves the answer in two text edits. The dialog checks nothing, so the
 * texts still have to be converted after it closes with Yes.
 */
#include "dcts.h"

#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormdcts* Formdcts = nullptr;

TFormdcts::TFormdcts(QWidget* owner) : QDialog(owner) {
    setWindowTitle(u"选择投保日期"_s);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(u"投保日期从"_s, this), 0, 0);
    Edit1 = make<QLineEdit>(this, "Edit1");
    g->addWidget(Edit1, 0, 1);
    g->addWidget(new QLabel(u"到"_s, this), 1, 0);
    Edit2 = make<QLineEdit>(this, "Edit2");
    g->addWidget(Edit2, 1, 1);
    BitBtn1 = make<QPushButton>(this, "BitBtn1", u"确定"_s);
    BitBtn2 = make<QPushButton>(this, "BitBtn2", u"返回"_s);
    g->addWidget(BitBtn1, 2, 0);
    g->addWidget(BitBtn2, 2, 1);
    // This is 365 days, not a calendar year: 2026-03-01 gives 2025-03-01, but 2024-03-01, across a
    // leap day, gives 2023-03-02.
    Edit1->setText(DateToStr(Clock::today().addDays(-365)));
    Edit2->setText(DateToStr(Clock::today()));
    setFixedSize(sizeHint());
    // Escape or the window frame ends the dialog with QDialog::Rejected, so test for mrYes rather
    // than for mrNo.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(Prompt::mrYes); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(Prompt::mrNo); });
}
