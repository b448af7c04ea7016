/*
 * Opens a parent file with its linked children and deletes a parent row together with its child
 * rows. deleteCascade() first goes through open(), then runs the deletes inside one batch of the
 * parent's context, children before parent, and rolls back at the first delete that fails. The
 * outcome is left in m_errorCode and m_errorText.
 */
#include "platform/files/relation.h"

#include "platform/errors.h"
#include "platform/files/context.h"
#include "platform/files/errors.h"

namespace dorvel::platform::files {

int Relation::open()
{
    // The file that failed has told it; its text is kept for the caller.
    if (const int rc = m_parent.open()) {
        m_errorText = m_parent.errorText();
        return m_errorCode = rc;
    }
    for (const Child &c : m_children)
        if (const int rc = c.file->open()) {
            m_errorText = c.file->errorText();
            return m_errorCode = rc;
        }
    return m_errorCode = NoError;
}

int Relation::deleteCascade(const Values &parentBuffer, bool showError)
{
    // A failure to open returns before failWith exists, so it shows no message even with
    // showError; the caller finds the text in errorText().
    if (const int rc = open())
        return rc;
    Context &ctx = m_parent.context();
    auto failWith = [&](int code, const QString &text) {
        m_errorCode = code;
        m_errorText = text;
        if (showError)
            ErrorManager::instance().message(
                remedyOf(code).isEmpty() ? text : storeFailureMessage({}, {}, code, text));
        return code;
    };
    // Should the context still say NoError here, FileIsLocked is returned instead, since 0 would
    // tell the caller that the rows are gone.
    if (!ctx.beginBatch())
        return failWith(ctx.lastErrorCode() != NoError ? ctx.lastErrorCode() : int(FileIsLocked),
                        ctx.lastError());
    for (const Child &c : m_children) {
        const int idx = m_parent.definition().fieldIndex(c.parentField);
        if (const int rc = c.file->removeWhere(c.childField, parentBuffer.value(idx))) {
            // The text is copied before the rollback, so the message tells of the failed delete
            // whatever the rollback leaves behind.
            const QString text = c.file->errorText();
            ctx.rollbackBatch();
            return failWith(rc, text);
        }
    }
    if (const int rc = m_parent.remove(false)) {
        const QString text = m_parent.errorText();
        ctx.rollbackBatch();
        return failWith(rc, text);
    }
    if (!ctx.commitBatch())
        return failWith(ctx.lastErrorCode() != NoError ? ctx.lastErrorCode() : int(FileSystemError),
                        ctx.lastError());
    m_errorCode = NoError;
    m_errorText.clear();
    return NoError;
}

} // namespace dorvel::platform::files
