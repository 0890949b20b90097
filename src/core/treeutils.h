#pragma once
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QVariantMap>
#include <functional>
#include <stdexcept>

class QPoint;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace db {
class Connection;
class Query;
} // namespace db

// The record behind every tree node: the row's id (0 for the root) and caption.
struct TNodeData {
    int id = 0;
    QString caption;
};

// Raised by DeleteNode for the root; the caller's handler stops and shows it.
class TreeError : public std::runtime_error {
public:
    explicit TreeError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromUtf8(what()); }
};

// Loads a whole self-referencing table on a worker thread with a connection
// of its own. It never touches the view: each node read is handed over by a
// queued signal, in depth-first order, and the user-interface thread adds it.
class TTreeFill : public QThread {
    Q_OBJECT
public:
    struct Source {
        QString databaseFile;
        QString key;
        QString table;
        QString idField;
        QString parentField;
        QString captionField;
    };
    TTreeFill(const Source& source, int generation);

Q_SIGNALS:
    // parentKey 0 is the root; keys number the nodes of this fill.
    void nodeRead(int generation, int parentKey, int key, int id, const QString& caption);
    void fillDone(int generation);

protected:
    void run() override;

private:
    Source src_;
    int generation_;
};

// Shows a self-referencing table (id, parent id, caption) as a tree under a
// fixed root, and adds, renames and deletes nodes in the table and the view
// together.
class TTreeUtils : public QObject {
    Q_OBJECT
public:
    TTreeUtils(QTreeWidget* tree, db::Connection& conn, const QString& table, const QString& idField,
               const QString& parentField, const QString& captionField, const QString& rootCaption);
    ~TTreeUtils() override;

    // Reloads the whole view; the rows are read on a worker the caller does not wait for.
    TTreeFill* FillTree();
    bool isFilling() const { return filling_; }
    // Blocks until the running fill has handed over every node (tests, and
    // edits that must not meet a half-loaded view).
    void waitForFill();

    int SelectedNodeId() const;
    QString SelectedNodeCaption() const;
    TNodeData GetNodeData(QTreeWidgetItem* node = nullptr) const;

    bool AddSiblingNode(const QString& caption, QTreeWidgetItem* node = nullptr);
    bool AddChildNode(const QString& caption, QTreeWidgetItem* node = nullptr);
    bool RenameNode(const QString& caption, QTreeWidgetItem* node);
    bool DeleteNode(QTreeWidgetItem* node);

    QTreeWidgetItem* rootNode() const;
    QTreeWidgetItem* selectedNode() const;
    // The node of an id (first found), nullptr when not shown.
    QTreeWidgetItem* findNode(int id) const;
    static int NodeLevel(const QTreeWidgetItem* node);

    static constexpr int MaxLevel = 8;

private:
    bool addNode(const QString& caption, QTreeWidgetItem* node, bool asChild);
    bool ExecSql(const QString& sql, const QVariantMap& params);
    int MaxNodeId();
    QList<int> subtreeIds(int id);
    // Runs the statements of one edit in a transaction; a failure is reported
    // with `failure` and the database error, and nothing of it is stored.
    bool writes(const QString& failure, const std::function<bool()>& body);
    QTreeWidgetItem* newItem(int id, const QString& caption) const;
    void onNodeRead(int generation, int parentKey, int key, int id, const QString& caption);
    void onFillDone(int generation);

    QTreeWidget* tree_;
    // Refuses (Stored::Refused) when the node is no longer stored as the tree
    // shows it: gone, or stored with another caption or parent (`changed`;
    // empty: refused as gone, the node the operator chose is not there).
    void expectStored(QTreeWidgetItem* node, const QString& verb, const QString& changed = {});
    db::Connection& conn_;
    db::Query* q_;
    QString table_, idField_, parentField_, captionField_, rootCaption_;
    QString lastError_;
    int generation_ = 0;
    bool filling_ = false;
    bool sorted_ = false; // the view sorts by caption once filled
    QHash<int, QTreeWidgetItem*> fillNodes_;
    QPointer<TTreeFill> worker_; // it frees itself when done
};

// A mouse click at `viewportPos` lands on the expander (or indentation)
// beside a node: it only opens or closes the branch and chooses nothing.
bool IsExpanderClick(const QTreeView* tree, const QPoint& viewportPos);
