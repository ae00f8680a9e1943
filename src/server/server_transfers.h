#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

struct AppContext;
struct Configuration;
namespace platform {
class Pacing;
}

// Files moved between the editor and the voice server, each fetched or stored by bare name through the
// context's gateway. A fetched file replaces a local one only when it arrived whole, and a fetched tree
// only when it is a tree file.
namespace server_transfers {

inline const QString InfoFileName = QStringLiteral("qavo_general.txt");
inline const QString TreeFileName = QStringLiteral("arbre.maa");
// How long a fetched file may take to become readable, and the pause between two looks.
constexpr int FileWaitBoundMs = 30000;
constexpr int FileWaitPauseMs = 50;

// Local files of the temporary folder.
QString toSendPath(const AppContext& ctx);   // "arbreToTransfert.maa": the tree as written for sending
QString backupPath(const AppContext& ctx);   // "transfertTMP.tmp": the server's tree just before a send
QString receivedPath(const AppContext& ctx); // a fetched tree waiting to be checked

// The connect step before every exchange: the gateway's parameters for file transfers.
bool connectServer(AppContext& ctx, bool reconnect);

// Fetches one file. After a result 0 it waits, through the pacing object, until the local file can be
// opened for reading, at most boundMs. True when the local file is there; a failed fetch leaves the local
// file as it was.
bool fetchServerFile(AppContext& ctx, const QString& remoteName, const QString& localPath,
                     platform::Pacing& pacing, int boundMs = FileWaitBoundMs);

enum class FetchResult {
    Fetched,  // the local file holds the server's tree
    Absent,   // the server has no tree: the only failure that means so
    Failed,   // anything else (lastReason says why); the local file is as it was
    NotATree, // something arrived, but not a tree file; the local file is as it was
};
// The server's tree into localPath, through receivedPath, checked to be a tree file.
FetchResult fetchTree(AppContext& ctx, const QString& localPath, platform::Pacing& pacing);

// The start-up fetch of online mode: the information file (becomes fileLecture), then the server's tree
// into fileServeur (fileAOuvrir := fileServeur, or "$$NEW$$" when the server has none or it could not be
// fetched; the second case leaves its reason in ctx.serverTreeFailure). False when the information file
// could not be fetched: start-up then ends on the connection error, with the reason in the debug log.
bool fetchServerInfo(AppContext& ctx, platform::Pacing& pacing);

// What became of a store.
enum class StoreResult {
    Stored,          // the server took the tree
    StoredReplyLost, // the store failed on the way back, but the server holds the tree sent
    NotStored,       // the server holds what it held before
    Unknown,         // the server could not be asked again: it may hold either tree
};
// Writes the tree for sending into toSendPath; the empty string, or why it failed.
QString writeTreeToSend(AppContext& ctx, const Configuration& config);
// The server's tree kept in backupPath before a send (a stale copy is removed first).
FetchResult fetchBackup(AppContext& ctx, platform::Pacing& pacing);
// Stores toSendPath as the server's tree. When the store fails, the server's tree is fetched again to
// tell whether it holds the new tree, the one of backupPath (backupAbsent: it had none), or cannot say.
// storeReason: why the store itself failed.
StoreResult storeTree(AppContext& ctx, platform::Pacing& pacing, bool backupAbsent, QString* storeReason);

// The three steps above without a window to ask anything: NotStored when the tree could not be written
// or the server's tree backed up (a server without a tree has nothing to back up).
StoreResult sendTree(AppContext& ctx, const Configuration& config, platform::Pacing& pacing);

// What the server holds after a transfer, handed to the history: the event ("send", "fetch", "lines"; for
// a store, ctx.historyWhat when set) and the files by their names on the server. The programs that keep a
// history install the recorder; without one nothing is recorded. The recorder sets ctx.lastRevision when
// it records, and never fails the transfer.
using TransferFiles = QList<QPair<QString, QByteArray>>;
using TransferRecorder =
    std::function<void(AppContext& ctx, const QString& what, const TransferFiles& files)>;
void setTransferRecorder(TransferRecorder recorder);
void recordTransfer(AppContext& ctx, const QString& what, const TransferFiles& files, bool stored);

// Why the last exchange failed, in one line, in the user's language.
QString lastReason(AppContext& ctx);

QByteArray fileBytes(const QString& path);

// The text with the password of any address written "scheme://user:password@host" hidden.
QString withoutPasswords(const QString& text);

} // namespace server_transfers
