/*
 * Makes the files of a store and copies the rows of one store into another. copyStore() works in
 * two passes: it first opens each source file with its target, then empties and fills the targets
 * inside one batch on the destination. Either function stops at the first failure and hands back
 * the error text of the context or file that failed.
 */
#include "platform/files/storecopy.h"

#include "platform/files/errors.h"
#include "platform/files/filecore.h"

#include <memory>

namespace dorvel::platform::files {

int createStore(Context &ctx, const QList<FileDef> &files, QString *error)
{
    // Set before the first open(), and left on in ctx after the return.
    ctx.setCreateSchema(true);
    for (FileDef def : files) {
        def.createWhenMissing = true;
        FileCore f(ctx, def);
        if (const int rc = f.open()) {
            *error = f.errorText();
            return rc;
        }
    }
    return NoError;
}

CopyResult copyStore(Context &from, Context &to, const QList<FileDef> &files, bool replace)
{
    CopyResult result;
    // Compared before either store is opened, since the copy empties each target before it reads
    // the source.
    if (from.address().url() == to.address().url() && from.isServer() == to.isServer()) {
        result.error = QStringLiteral("el origen y el destino son el mismo almacén");
        return result;
    }
    if (const int rc = from.open()) {
        result.error = QStringLiteral("No se puede abrir el almacén de origen (%1): %2")
                           .arg(from.describe(), from.lastError());
        Q_UNUSED(rc);
        return result;
    }
    if (to.open() != NoError) {
        result.error = QStringLiteral("No se puede abrir el almacén de destino (%1): %2")
                           .arg(to.describe(), to.lastError());
        return result;
    }
    to.setCreateSchema(true);
    // Every file is opened (and its table made) before the transaction starts: a
    // folder attaches its files only outside one.
    std::vector<std::unique_ptr<FileCore>> sources, targets;
    for (const FileDef &def : files) {
        // An optional file that the source lacks is skipped whole: its target is not opened,
        // emptied or listed in the result.
        if (!def.createWhenMissing && !from.hasFile(def.baseName, def.table))
            continue;
        auto src = std::make_unique<FileCore>(from, def);
        if (src->open() != NoError) {
            result.error = src->errorText();
            return result;
        }
        // Only the target's definition is changed; the source is opened with the caller's own, so
        // the copy does not ask for a missing source file to be made.
        FileDef made = def;
        made.createWhenMissing = true;
        auto dst = std::make_unique<FileCore>(to, made);
        if (dst->open() != NoError) {
            result.error = dst->errorText();
            return result;
        }
        // Checked in the opening pass, so one target with rows refuses the copy before a row of
        // another file has been removed.
        if (!replace && dst->records() > 0) {
            result.error =
                QStringLiteral("el almacén de destino (%1) ya tiene datos en %2 (--replace los reemplaza)")
                    .arg(to.describe(), def.messageName);
            return result;
        }
        sources.push_back(std::move(src));
        targets.push_back(std::move(dst));
    }
    Batch batch(to);
    if (!batch.isOpen()) {
        result.error = QStringLiteral("No se puede escribir en el almacén de destino (%1): %2")
                           .arg(to.describe(), to.lastError());
        return result;
    }
    // Both vectors grow together above, so index i is the same file in each.
    for (size_t i = 0; i < sources.size(); ++i) {
        FileCore &src = *sources[i];
        FileCore &dst = *targets[i];
        if (dst.removeAll() != NoError) {
            result.error = dst.errorText();
            return result;
        }
        qint64 n = 0;
        QString failure;
        const int rc = src.scan([&](const Values &row) {
            Values v = row;
            if (dst.insert(v, false, false) != NoError) {
                // Kept apart from scan()'s own result so that the test below can tell a target
                // that refused a row from a source that could not be read.
                failure = dst.errorText();
                return false;
            }
            ++n;
            return true;
        });
        if (rc != NoError || !failure.isEmpty()) {
            result.error = failure.isEmpty() ? src.errorText() : failure;
            return result;
        }
        // Reached only when the whole file was copied. A later file or the commit can still fail
        // with this entry in place, so the counts mean something only once ok is set.
        result.rows.append({src.definition().messageName, n});
    }
    if (!batch.commit()) {
        result.error = QStringLiteral("No se pudo grabar en el almacén de destino (%1): %2")
                           .arg(to.describe(), to.lastError());
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace dorvel::platform::files
