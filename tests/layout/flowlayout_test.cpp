// The wrapping row of filters and buttons that list windows put above their
// grid: it wraps where the width ends, never parts a caption from its field or a
// ">>>" from the field before it, and a ">>>" that comes and goes moves nothing.
#include "support/registry.h"

#include "platform/ui/flowlayout.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
struct Row {
    QWidget window;
    FlowLayout* flow = nullptr;
    FlowLayout* buttons = nullptr;
    QList<QLabel*> captions;
    QList<QLineEdit*> edits;
    QList<QPushButton*> picks; // ">>>" after each edit
    QList<QPushButton*> actions;

    Row() {
        auto* v = new QVBoxLayout(&window);
        flow = new FlowLayout;
        v->addLayout(flow);
        v->addStretch(1);
        for (const QString& c : {u"车牌号码"_s, u"出车日期从"_s, u"到"_s, u"油卡编号"_s}) {
            captions << new QLabel(c, &window);
            edits << new QLineEdit(&window);
            picks << new QPushButton(u">>>"_s, &window);
            picks.last()->setMaximumWidth(40);
            flow->addWidget(captions.last());
            flow->addWidget(edits.last());
            flow->addWidget(picks.last());
        }
        buttons = new FlowLayout;
        flow->addLayout(buttons);
        for (const QString& c : {u"查询"_s, u"新增"_s, u"修改"_s, u"删除"_s, u"导出Excel"_s, u"返回"_s}) {
            actions << new QPushButton(c, &window);
            buttons->addWidget(actions.last());
        }
    }
    void showAt(int width) {
        window.show();
        window.resize(width, 400);
        QApplication::processEvents();
    }
};

bool sameLine(QWidget* a, QWidget* b) {
    return a->geometry().top() < b->geometry().bottom() && b->geometry().top() < a->geometry().bottom();
}
} // namespace

class FlowLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Wide: one line. Narrower and narrower: more lines, every caption beside
    // its field and every ">>>" after it, nothing beyond the right edge, the
    // buttons together as long as they fit on a line.
    void wrapsKeepingFieldsWhole() {
        Row row;
        row.showAt(row.flow->sizeHint().width() + 60);
        QCOMPARE(row.flow->lineStarts(row.flow->geometry().width()).size(), 1);
        int lines = 1;
        for (int width : {900, 700, 500, row.window.minimumSizeHint().width()}) {
            row.showAt(width);
            QVERIFY2(
                row.window.width() == width,
                qPrintable(u"%1 %2 %3"_s.arg(width).arg(row.window.width()).arg(row.window.minimumSizeHint().width())));
            const int now = int(row.flow->lineStarts(row.flow->geometry().width()).size());
            QVERIFY2(now >= lines, qPrintable(QString::number(width)));
            lines = now;
            for (int i = 0; i < row.edits.size(); ++i) {
                QVERIFY(sameLine(row.captions[i], row.edits[i]));
                QVERIFY(sameLine(row.edits[i], row.picks[i]));
                QVERIFY(row.picks[i]->geometry().left() > row.edits[i]->geometry().right());
            }
            for (QWidget* w : row.window.findChildren<QWidget*>())
                QVERIFY2(w->geometry().right() < width,
                         qPrintable(u"%1 at %2"_s.arg(width).arg(w->geometry().right())));
            // The line heights add up to what the layout asks of its window.
            const QRect g = row.flow->geometry();
            QVERIFY(g.top() + row.flow->heightForWidth(g.width()) > row.actions.last()->geometry().bottom());
            QVERIFY(g.bottom() >= row.actions.last()->geometry().bottom());
        }
        QVERIFY(lines >= 4);
        // Where the six buttons fit one line they stay together.
        row.showAt(row.buttons->sizeHint().width() + 40);
        for (QPushButton* b : row.actions)
            QVERIFY(sameLine(b, row.actions.first()));
        QVERIFY(row.flow->heightForWidth(500) > row.flow->heightForWidth(1400));
    }

    // A ">>>" that is there only while its field has the focus keeps its room,
    // so nothing after it moves; a hidden widget without that takes no room.
    void hiddenPickButtonsKeepTheirRoom() {
        Row row;
        KeepRoomWhenHidden(row.picks[0]);
        row.picks[0]->hide();
        row.showAt(700);
        const QRect next = row.captions[1]->geometry();
        const QRect button = row.actions[0]->geometry();
        row.picks[0]->show();
        QApplication::processEvents();
        QCOMPARE(row.captions[1]->geometry(), next);
        QCOMPARE(row.actions[0]->geometry(), button);

        row.showAt(row.flow->sizeHint().width() + 60); // one line
        const int before = row.captions[2]->geometry().left();
        row.picks[1]->hide();
        QApplication::processEvents();
        QVERIFY(sameLine(row.captions[2], row.edits[1]));
        QVERIFY(row.captions[2]->geometry().left() < before - 20);
    }
};

MARVOLT_TEST(FlowLayoutTest)
#include "flowlayout_test.moc"
