#include "treeutils.h"

#include "core/storedrecord.h"

#include "paths.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/secrets.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "temp.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {
constexpr int IdRole = Qt::UserRole;
constexpr int CaptionRole = Qt::UserRole + 1;

// Image 0 for the root; images 1 and 2 (normal and selected) for the rows.
QIcon rootIcon() {
    return QApplication::style()->standardIcon(QStyle::SP_DirHomeIcon);
}
QIcon rowIcon() {
    QIcon icon = QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon open = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
    for (const QSize& s : open.availableSizes())
        icon.addPixmap(open.pixmap(s), QIcon::Selected);
    return icon;
}

struct Row {
    int id;
    QString caption;
};
} // namespace

// ---------------------------------------------------------------- TTreeFill

TTreeFill::TTreeFill(const Source& source, int generation) : src_(source), generation_(generation) {
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TTreeFill::run() {
    try {
        db::Connection conn;
        conn.open(src_.databaseFile, src_.key);
        // One read gives one consistent picture of the table; rows keep the
        // order the database returns them in within each parent.
        db::Query q(&conn);
        q.OpenWith(QStringLiteral("Select %1, %2, %3 from %4")
                       .arg(src_.idField, src_.parentField, src_.captionField, src_.table));
        QHash<int, QList<Row>> children;
        for (q.First(); !q.Eof(); q.Next())
            children[q.Fields(1).AsInteger()].append(Row{q.Fields(0).AsInteger(), q.Fields(2).AsString()});
        q.Close();

        // Depth first from the root (id 0). A row whose id is already on the
        // path above it closes a cycle of parent ids and is skipped.
        struct Frame {
            int id;
            int key;
            int next;
        };
        QList<Frame> stack{{0, 0, 0}};
        QSet<int> onPath{0};
        int lastKey = 0;
        while (!stack.isEmpty()) {
            Frame& top = stack.last();
            const QList<Row>& rows = children.value(top.id);
            if (top.next >= rows.size()) {
                onPath.remove(top.id);
                stack.removeLast();
                continue;
            }
            const Row row = rows.at(top.next++);
            if (onPath.contains(row.id))
                continue;
            const int key = ++lastKey;
            Q_EMIT nodeRead(generation_, top.key, key, row.id, row.caption);
            onPath.insert(row.id);
            stack.append(Frame{row.id, key, 0});
        }
    } catch (const std::exception&) {
        // A failed fill ends silently, leaving what was loaded.
    }
    Q_EMIT fillDone(generation_);
}

// ---------------------------------------------------------------- TTreeUtils

TTreeUtils::TTreeUtils(QTreeWidget* tree, db::Connection& conn, const QString& table, const QString& idField,
                       const QString& parentField, const QString& captionField, const QString& rootCaption)
    : QObject(tree), tree_(tree), conn_(conn), q_(new db::Query(this, &conn)), table_(table), idField_(idField),
      parentField_(parentField), captionField_(captionField), rootCaption_(rootCaption) {}

// A fill still reading when its tree goes (the window closed at once) is waited
// for: the thread must not outlive the program or run on after its tree.
TTreeUtils::~TTreeUtils() {
    if (worker_)
        worker_->wait();
}

QTreeWidgetItem* TTreeUtils::newItem(int id, const QString& caption) const {
    auto* item = new QTreeWidgetItem(QStringList{caption});
    item->setData(0, IdRole, id);
    item->setData(0, CaptionRole, caption);
    item->setIcon(0, rowIcon());
    return item;
}

TTreeFill* TTreeUtils::FillTree() {
    // The view is cleared and given its root at once; the rows follow.
    ++generation_;
    fillNodes_.clear();
    if (!filling_)
        sorted_ = tree_->isSortingEnabled();
    filling_ = true;
    tree_->setUpdatesEnabled(false);
    tree_->setSortingEnabled(false);
    tree_->clear();
    auto* root = new QTreeWidgetItem(QStringList{rootCaption_});
    root->setData(0, IdRole, 0);
    root->setData(0, CaptionRole, rootCaption_);
    root->setIcon(0, rootIcon());
    tree_->addTopLevelItem(root);
    fillNodes_.insert(0, root);

    TTreeFill::Source src;
    src.databaseFile = conn_.isOpen() ? conn_.path() : ProgramDir::databaseFile();
    src.key = Secrets::databasePassword();
    src.table = table_;
    src.idField = idField_;
    src.parentField = parentField_;
    src.captionField = captionField_;
    auto* fill = new TTreeFill(src, generation_);
    connect(fill, &TTreeFill::nodeRead, this, &TTreeUtils::onNodeRead, Qt::QueuedConnection);
    connect(fill, &TTreeFill::fillDone, this, &TTreeUtils::onFillDone, Qt::QueuedConnection);
    worker_ = fill;
    fill->start();
    return fill;
}

void TTreeUtils::onNodeRead(int generation, int parentKey, int key, int id, const QString& caption) {
    if (generation != generation_)
        return; // a later fill has started
    QTreeWidgetItem* parent = fillNodes_.value(parentKey);
    if (!parent)
        return;
    QTreeWidgetItem* item = newItem(id, caption);
    parent->addChild(item);
    fillNodes_.insert(key, item);
}

void TTreeUtils::onFillDone(int generation) {
    if (generation != generation_)
        return;
    fillNodes_.clear();
    filling_ = false;
    tree_->expandAll();
    // Opening the root then shows every deeper level already open.
    if (QTreeWidgetItem* root = rootNode(); root && root->childCount() > 0)
        root->setExpanded(false);
    if (sorted_) {
        tree_->setSortingEnabled(true);
        tree_->sortByColumn(0, Qt::AscendingOrder);
    }
    tree_->setUpdatesEnabled(true);
}

void TTreeUtils::waitForFill() {
    if (worker_)
        worker_->wait();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

QTreeWidgetItem* TTreeUtils::rootNode() const {
    return tree_->topLevelItemCount() ? tree_->topLevelItem(0) : nullptr;
}

QTreeWidgetItem* TTreeUtils::selectedNode() const {
    const QList<QTreeWidgetItem*> sel = tree_->selectedItems();
    return sel.isEmpty() ? nullptr : sel.first();
}

QTreeWidgetItem* TTreeUtils::findNode(int id) const {
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if ((*it)->data(0, IdRole).toInt() == id)
            return *it;
    return nullptr;
}

int TTreeUtils::NodeLevel(const QTreeWidgetItem* node) {
    int level = 0;
    for (const QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

int TTreeUtils::SelectedNodeId() const {
    QTreeWidgetItem* n = selectedNode();
    return n ? n->data(0, IdRole).toInt() : -1;
}

QString TTreeUtils::SelectedNodeCaption() const {
    QTreeWidgetItem* n = selectedNode();
    return n ? n->text(0) : QString();
}

TNodeData TTreeUtils::GetNodeData(QTreeWidgetItem* node) const {
    if (!node)
        node = rootNode();
    if (!node)
        return TNodeData{0, rootCaption_};
    return TNodeData{node->data(0, IdRole).toInt(), node->data(0, CaptionRole).toString()};
}

bool TTreeUtils::ExecSql(const QString& sql, const QVariantMap& params) {
    try {
        q_->ExecWith(sql, params);
        return true;
    } catch (const db::DbError& e) {
        lastError_ = e.message();
        return false;
    }
}

int TTreeUtils::MaxNodeId() {
    // The largest id stored, not only the largest shown: rows outside the view
    // (orphans, other users' new nodes) must not be given the same id.
    q_->OpenWith(QStringLiteral("select max(%1) as expr1000 from %2").arg(idField_, table_));
    const int m = q_->Fields(0).IsNull() ? 0 : q_->Fields(0).AsInteger();
    q_->Close();
    return m < 0 ? 0 : m;
}

bool TTreeUtils::AddSiblingNode(const QString& caption, QTreeWidgetItem* node) {
    return addNode(caption, node, false);
}

bool TTreeUtils::AddChildNode(const QString& caption, QTreeWidgetItem* node) {
    return addNode(caption, node, true);
}

bool TTreeUtils::addNode(const QString& caption, QTreeWidgetItem* node, bool asChild) {
    waitForFill();
    if (!node)
        node = selectedNode();
    if (!node)
        node = rootNode();
    if (!node)
        return false;
    if (NodeLevel(node) > MaxLevel - 1) {
        Prompt::ShowMessage(QStringLiteral("最多只能创建8级目录"));
        return false;
    }
    const bool isRoot = node->parent() == nullptr;
    int parentId = 0;
    if (asChild)
        parentId = node->data(0, IdRole).toInt();
    else if (!isRoot)
        parentId = node->parent()->data(0, IdRole).toInt();

    int newId = 0;
    const bool ok = writes(QStringLiteral("新增节点失败："), [&] {
        // Above every id ever given: institutions filed under a deleted region
        // do not move to a new one.
        newId = int(ClaimSerial(table_ + QLatin1Char('.') + idField_, MaxNodeId(), conn_));
        return ExecSql(QStringLiteral("insert into %1 (%2, %3, %4, kmh, kmm) values (:id, :pid, :caption, :kmh, :kmm)")
                           .arg(table_, idField_, parentField_, captionField_),
                       {{QStringLiteral("id"), newId},
                        {QStringLiteral("pid"), parentId},
                        {QStringLiteral("caption"), caption},
                        {QStringLiteral("kmh"), QString::number(newId)},
                        {QStringLiteral("kmm"), caption}});
    });
    if (!ok)
        return false;
    QTreeWidgetItem* parent = (asChild || isRoot) ? node : node->parent();
    QTreeWidgetItem* item = newItem(newId, caption);
    parent->addChild(item);
    parent->setExpanded(true);
    return true;
}

bool TTreeUtils::RenameNode(const QString& caption, QTreeWidgetItem* node) {
    waitForFill();
    if (!node)
        return false;
    const bool ok = writes(QStringLiteral("修改节点失败："), [&] {
        // A caption stored meanwhile by another workstation is not overwritten.
        expectStored(node, QStringLiteral("修改"), Stored::modifiedMessage());
        return ExecSql(
            QStringLiteral("update %1 set %2 = :caption where %3 = :id").arg(table_, captionField_, idField_),
            {{QStringLiteral("caption"), caption}, {QStringLiteral("id"), node->data(0, IdRole)}});
    });
    if (!ok)
        return false;
    node->setText(0, caption);
    node->setData(0, CaptionRole, caption);
    return true;
}

bool TTreeUtils::DeleteNode(QTreeWidgetItem* node) {
    waitForFill();
    if (!node)
        return false;
    if (node == rootNode())
        throw TreeError(QStringLiteral("禁止删除根节点！"));

    const int id = node->data(0, IdRole).toInt();
    // The node and its subtree go together or not at all.
    const bool ok = writes(QStringLiteral("删除节点失败："), [&] {
        expectStored(node, QStringLiteral("删除"));
        const QList<int> ids = subtreeIds(id);
        for (int i = ids.size() - 1; i >= 0; --i)
            if (!ExecSql(QStringLiteral("Delete from %1 where %2 = :id").arg(table_, idField_),
                         {{QStringLiteral("id"), ids.at(i)}}))
                return false;
        return true;
    });
    if (!ok)
        return false;
    delete node;
    return true;
}

QList<int> TTreeUtils::subtreeIds(int id) {
    // Breadth first by parent ids; an id met twice (a cycle of parent ids) is
    // not followed again, so the walk always ends.
    QList<int> ids{id};
    QSet<int> seen{id};
    for (int i = 0; i < ids.size(); ++i) {
        q_->OpenWith(QStringLiteral("select %1 from %2 where %3 = :pid").arg(idField_, table_, parentField_),
                     {{QStringLiteral("pid"), ids.at(i)}});
        for (q_->First(); !q_->Eof(); q_->Next()) {
            const int child = q_->Fields(0).AsInteger();
            if (!seen.contains(child)) {
                seen.insert(child);
                ids.append(child);
            }
        }
        q_->Close();
    }
    return ids;
}

void TTreeUtils::expectStored(QTreeWidgetItem* node, const QString& verb, const QString& changed) {
    // The tree may be minutes old: the node must still be stored with the
    // caption and parent the tree shows (renamed or moved at another
    // workstation, it is not the node the operator chose).
    QTreeWidgetItem* parent = node->parent();
    const QVariant id = node->data(0, IdRole);
    q_->OpenWith(QStringLiteral("select count(*) from %1 where %2 = :id").arg(table_, idField_),
                 {{QStringLiteral("id"), id}});
    const bool exists = q_->Fields(0).AsInteger() > 0;
    q_->Close();
    if (!exists)
        Stored::refuse(Stored::goneMessage(verb));
    q_->OpenWith(QStringLiteral("select count(*) from %1 where %2 = :id and %3 = :pid and %4 = :caption")
                     .arg(table_, idField_, parentField_, captionField_),
                 {{QStringLiteral("id"), id},
                  {QStringLiteral("pid"), parent ? parent->data(0, IdRole).toInt() : 0},
                  {QStringLiteral("caption"), node->data(0, CaptionRole).toString()}});
    const bool stored = q_->Fields(0).AsInteger() > 0;
    q_->Close();
    if (!stored)
        Stored::refuse(changed.isEmpty() ? Stored::goneMessage(verb) : changed);
}

bool TTreeUtils::writes(const QString& failure, const std::function<bool()>& body) {
    bool ok = false;
    try {
        // The write lock first: what the body reads again no other program changes.
        db::Transaction t(db::Transaction::Immediate, conn_);
        ok = body();
        if (ok)
            t.commit();
    } catch (const db::DbError& e) {
        lastError_ = e.message();
        ok = false;
    } catch (const Stored::Refused& r) {
        Prompt::ShowMessage(r.message);
        return false;
    }
    if (!ok)
        Prompt::ShowMessage(failure + lastError_);
    return ok;
}

bool IsExpanderClick(const QTreeView* tree, const QPoint& viewportPos) {
    const QModelIndex at = tree->indexAt(viewportPos);
    if (!at.isValid())
        return false;
    // The branch area lies left of the node's own rect, on the node's row.
    const QRect node = tree->visualRect(at);
    return viewportPos.x() < node.left() && viewportPos.y() >= node.top() && viewportPos.y() <= node.bottom();
}
