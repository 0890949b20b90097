/*
 * Gives the debt windows one-number queries, error boxes around handlers, checked date input,
 * Enter as a focus key and the position in the debt list. Scalar borrows the shared query qcx and
 * closes it again, so it must not be called while a caller is still reading qcx.
 */
#include "debts.h"

#include "core/dbware.h"
#include "platform/db/clock.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/textfmt.h"
#include "platform/ui/prompt.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <stdexcept>

namespace Debts {

double Scalar(const QString& sql, const QVariantMap& values) {
    db::Query* q = dbhouse->qcx;
    q->OpenWith(sql, values);
    // An empty result and a NULL, such as SUM over no rows, both become 0, so the caller cannot
    // tell them from a real zero.
    const double v = q->IsEmpty() || q->Fields(0).IsNull() ? 0.0 : q->Fields(0).AsFloat();
    q->Close();
    return v;
}

bool Guarded(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const db::DbError& e) {
        Prompt::ErrorBox(e.text());
    } catch (const std::invalid_argument& e) {
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
    }
    // Reached after an error box; exceptions of other types pass through to the caller.
    return false;
}

bool DateOf(QLineEdit* edit, const QString& label, QDateTime* out) {
    const QString text = edit->text().trimmed();
    QString refusal;
    if (text.isEmpty()) {
        refusal = label + QStringLiteral("不能为空！");
    } else {
        // *out is written only when the conversion succeeds, so a refused text leaves the caller's
        // value as it was.
        try {
            *out = StrToDateTime(text);
            return true;
        } catch (const std::invalid_argument&) {
            // "2026-02-30": no such day; the operator reads which field and the form to use.
            refusal = QStringLiteral("%1“%2”不是有效的日期，请按“年-月-日”输入，如 %3！")
                          .arg(label, text, DateToStr(Clock::today()));
        }
    }
    Prompt::ShowMessage(refusal);
    edit->setFocus();
    return false;
}

namespace {
// Event filter that turns Enter into a move to the next line edit. The window owns it as a QObject
// child, so it is deleted with the window.
class EnterToNext : public QObject {
public:
    explicit EnterToNext(QWidget* window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                if (auto* w = qobject_cast<QWidget*>(o)) {
                    // The next edit of the window in tab order.
                    QWidget* next = w->nextInFocusChain();
                    // The focus chain is a ring, so coming back to w means no other edit
                    // qualifies. From an edit followed by a button, a hidden edit and a visible
                    // enabled one, the loop skips two and stops at the last.
                    while (next && next != w &&
                           !(qobject_cast<QLineEdit*>(next) && next->isVisible() && next->isEnabled() &&
                             next->window() == window_->window()))
                        next = next->nextInFocusChain();
                    if (next && next != w)
                        next->setFocus();
                }
                // Swallowed even when the focus stays put, so Enter does not go on to press a
                // dialog's default button.
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    QWidget* window_;
};
} // namespace

void EnterMovesFocus(QWidget* window, const QList<QLineEdit*>& edits) {
    auto* f = new EnterToNext(window);
    for (QLineEdit* e : edits)
        e->installEventFilter(f);
}

void LocateCurrentDebt() {
    db::Query* q = dbhouse->qqkmxcx;
    if (q->Active() && !q->IsEmpty() && !q->Locate(QStringLiteral("zddh"), CurrentDebtNo))
        q->First();
}

} // namespace Debts
