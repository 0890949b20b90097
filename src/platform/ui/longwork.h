#pragma once
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace db::Remote {
class Scope;
}

// The window of long work: what is being done, how far it is, and 取消.
class TLongWorkDialog : public QDialog {
    Q_OBJECT
public:
    explicit TLongWorkDialog(QWidget* parent);
    QLabel* Label1;
    QProgressBar* pgWork;
    QPushButton* btnCancel; // 取消

Q_SIGNALS:
    void cancelRequested();

protected:
    void reject() override; // Esc and the close box mean 取消 as well
};

// Work that can take longer than about half a second at a big office keeps its
// window alive: the busy cursor at once, after half a second a progress window
// with 取消, and 取消 stops the work with everything as before.
//
//   if (!LongWork::run(this, u"正在查询..."_s, [&] { ...statements... }))
//       return; // stopped: the statements' writes are rolled back
//
// Inside, statements on the program's connection are run by a worker thread
// with a connection of its own (db::Remote), so the window repaints and 取消
// interrupts the running statement. Work the user-interface thread does itself
// (laying out pages, writing a file) calls step() now and then.
namespace LongWork {

// The progress window comes after this long.
inline constexpr int kDelayMs = 500;

class Scope {
public:
    Scope(QWidget* parent, const QString& text);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // Work on this thread: `done` of `total` (0: unknown). The window appears
    // when due, the windows repaint, and after 取消 this throws db::Cancelled.
    void step(qint64 done, qint64 total);
    void setText(const QString& text);
    bool cancelled() const;
    // The innermost scope of this thread, or nullptr.
    static Scope* current();

private:
    void wait(const std::function<bool(int)>& waitDone);
    void showIfDue();
    void pump();
    void cancel();
    void busy(bool on);

    QPointer<QWidget> parent_;
    QString text_;
    QElapsedTimer clock_;
    qint64 lastPump_ = 0;
    bool cancelled_ = false;
    bool ownsDialog_ = false;
    bool busy_ = false;
    Scope* outer_ = nullptr;
    std::unique_ptr<db::Remote::Scope> remote_;
    QPointer<TLongWorkDialog> dialog_;
};

// Runs `work` as long work; false when the operator stopped it with 取消.
bool run(QWidget* parent, const QString& text, const std::function<void()>& work);

// Tests: the progress window appears after `ms` (0: at once, before the first
// statement) instead of half a second.
void setDelayForTests(int ms);
// Tests: each progress window is handed to `shown` as it appears (e.g. to press 取消).
void onShown(std::function<void(TLongWorkDialog*)> shown);
// Tests: the delay and the hook as shipped.
void resetForTests();

} // namespace LongWork
