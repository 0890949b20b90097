/*
 * Asks for a date range and ends with mrYes or mrNo. Each showing puts today into both fields, the
 * ">>>" buttons change them through the date picker, and the chosen range stays in Edit1 and Edit2
 * as text for the caller. Nothing is queried or stored here.
 */
#include "qcpjrqcx.h"
#include "core/kit/editor.h"

#include "core/pickdate.h"
#include "platform/db/clock.h"
#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormqcpjrqcx::TFormqcpjrqcx(QWidget* owner) : QDialog(owner) {
    setObjectName(u"Formqcpjrqcx"_s);
    setWindowTitle(u"查询条件"_s);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(u"填单日期从"_s, this), 0, 0);
    Edit1 = make<QLineEdit>(this, "Edit1");
    g->addWidget(Edit1, 0, 1);
    BitBtn5 = make<QPushButton>(this, "BitBtn5", u">>>"_s);
    g->addWidget(BitBtn5, 0, 2);
    g->addWidget(new QLabel(u"到"_s, this), 1, 0);
    Edit2 = make<QLineEdit>(this, "Edit2");
    g->addWidget(Edit2, 1, 1);
    BitBtn1 = make<QPushButton>(this, "BitBtn1", u">>>"_s);
    g->addWidget(BitBtn1, 1, 2);
    BitBtn2 = make<QPushButton>(this, "BitBtn2", u"确定"_s);
    BitBtn3 = make<QPushButton>(this, "BitBtn3", u"返回"_s);
    g->addWidget(BitBtn2, 2, 1);
    g->addWidget(BitBtn3, 2, 2);
    // The date buttons stay in sight here: the picker does not hide them.
    connect(BitBtn5, &QPushButton::clicked, this, [this] { PickDateInto(Edit1, Edit2, nullptr); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { PickDateInto(Edit2, nullptr, nullptr); });
    // With either field empty the click does nothing and the dialog stays open. The texts are not
    // converted here, so code that uses the range has to expect one that is no date.
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        if (!Edit1->text().isEmpty() && !Edit2->text().isEmpty())
            done(Prompt::mrYes);
    });
    // The frame has no close button; "返回" leaves without loading.
    connect(BitBtn3, &QPushButton::clicked, this, [this] { done(Prompt::mrNo); });
    FitFieldsToContent(this); // each field as wide as what it holds
}

void TFormqcpjrqcx::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // One reading of the clock serves both fields, so the range starts as a single day even around
    // midnight.
    const QString today = Clock::today().toString(u"yyyy-MM-dd"_s);
    Edit1->setText(today);
    Edit2->setText(today);
}
