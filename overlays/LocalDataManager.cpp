/*
 * Runs the Local Data tab's commands. Export and import pick a zip through the dialogs and hand
 * the store's work to a Job, which runs it on a thread of its own and, through an async update,
 * brings back a closure that shows the outcome on the message thread. The manager holds one job at
 * a time in its unique_ptr; while it is set, exportZip, importZip and deleteLocalData return at
 * once, and each dialog callback checks again. Callbacks hold a weak reference, so answers that
 * arrive after the manager is gone are dropped. Deleting the manager deletes the job, which waits
 * for its thread.
 */
#include "LocalDataManager.h"

#include "FolderOpener.h"

namespace quelmont
{

namespace
{
    // Both file choosers open here.
    juce::File desktop()    { return juce::File::getSpecialLocation (juce::File::userDesktopDirectory); }

    /** A folder the user is sent to, by its name and where it is. */
    juce::String folderText (const juce::File& folder)
    {
        // For /home/u/Backup this gives: the folder "Backup":, a line break, then /home/u/Backup.
        return "the folder \"" + folder.getFileName() + "\":\n" + folder.getFullPathName();
    }
}

//==============================================================================
/** One import or export on a thread of its own. What it gives is shown on the message
    thread when it ends, or not at all when the job is deleted first. */
class LocalDataManager::Job : private juce::Thread, private juce::AsyncUpdater
{
public:
    // startJob runs on the message thread and stores this job before any async update can be
    // handled there, so jobEnded always finds the job set.
    Job (LocalDataManager& owner, Activity a, Work w)
        : juce::Thread (a == Activity::importing ? "local data import" : "local data export"),
          manager (owner), activity (a), work (std::move (w))
    {
        // A thread that will not start ends through the same async path as one that fails, so the
        // user is told and the manager frees the job as usual.
        if (! startThread())
        {
            failure = Failure::other;
            triggerAsyncUpdate();
        }
    }

    // Waiting with no timeout keeps work, show and failure alive until run has returned; a pending
    // update is dropped with the AsyncUpdater, so a deleted job shows nothing.
    ~Job() override
    {
        // The work stops at its next look; a swap already begun is finished first.
        signalThreadShouldExit();
        waitForThreadToExit (-1);
    }

    Activity getActivity() const noexcept       { return activity; }

private:
    // threadShouldExit becomes the work's shouldStop, so the destructor's signal reaches it at its
    // next check.
    void run() override
    {
        // No exception leaves run: each one becomes a Failure, and show then stays empty.
        try
        {
            show = work ([this] { return threadShouldExit(); });
        }
        catch (const std::bad_alloc&)
        {
            failure = Failure::outOfMemory;   // nothing is made here: memory may be what ran out
        }
        catch (...)
        {
            failure = Failure::other;
        }

        // Its message was made with the job, so the end is told even without memory to spare.
        triggerAsyncUpdate();
    }

    void handleAsyncUpdate() override
    {
        // show is moved into the argument before the call, so it survives the deletion; no member
        // may be touched after this line.
        manager.jobEnded (std::move (show), failure);   // deletes this job
    }

    LocalDataManager& manager;
    const Activity activity;
    // Set once by startJob's caller and only read on the thread.
    const Work work;
    // Written on the thread before triggerAsyncUpdate and read only in handleAsyncUpdate.
    std::function<void()> show;
    // Stays none unless the constructor or run sets it.
    Failure failure = Failure::none;
};

//==============================================================================
LocalDataManager::LocalDataManager (UserDialogs& d, juce::Component* associatedComponent, LocalDataStore s)
    : dialogs (d), owner (associatedComponent), store (std::move (s))
{
}

// job is the last member, so it is destroyed first: its thread has stopped before store, owner and
// dialogs go.
LocalDataManager::~LocalDataManager() = default;

LocalDataManager::Activity LocalDataManager::getActivity() const noexcept
{
    // none whenever no job is held.
    return job != nullptr ? job->getActivity() : Activity::none;
}

void LocalDataManager::startJob (Activity activity, Work work)
{
    // Callers have made sure job is null. The thread starts inside make_unique; the listener is
    // told after job is set, so getActivity already reports the new activity.
    job = std::make_unique<Job> (*this, activity, std::move (work));

    if (onActivityChange)
        onActivityChange();
}

void LocalDataManager::jobEnded (std::function<void()> show, Failure failure)
{
    // The activity is read before the reset, since only the job holds it.
    const auto activity = job->getActivity();
    job.reset();   // its thread has told this as its last act

    // The listener hears that the job has ended before any message box opens.
    if (onActivityChange)
        onActivityChange();

    // A failure wins over show, which is empty then anyway.
    if (failure != Failure::none)
        showFailure (activity, failure);
    else if (show)
        show();
}

void LocalDataManager::showFailure (Activity activity, Failure failure)
{
    // Every failure other than outOfMemory, a thread that would not start included, reads as an
    // unexpected error.
    const juce::String why (failure == Failure::outOfMemory ? "out of memory" : "an unexpected error");

    if (activity == Activity::importing)
        showResult ("Local data import failed", "The import could not go on (" + why + "). The local data is unchanged.");
    else
        showResult ("Local data export failed", "The export could not go on (" + why + "). Nothing was exported.");
}

void LocalDataManager::showResult (const juce::String& title, const juce::String& message)
{
    dialogs.showMessage (juce::MessageBoxIconType::NoIcon, title, message, "Ok", owner);
}

void LocalDataManager::exportZip()
{
    // An export, an import or a delete under way blocks a new export.
    if (job != nullptr)
        return;

    // Checked before the chooser so the user is not asked for a target when there is nothing to
    // export; the store checks again on the thread and may still give noLocalData.
    if (! store.hasLocalData())
    {
        showResult ("Can't find local data", "Error: Invalid local data structure.");
        return;
    }

    dialogs.chooseFile ("File to be exported", desktop(), "*.zip", true,
                        [self = juce::WeakReference<LocalDataManager> (this)] (const juce::File& target)
    {
        // A default File is taken as no choice. job is checked again, since an import may have
        // started while the chooser was open.
        if (self == nullptr || target == juce::File() || self->job != nullptr)
            return;

        // The work captures a copy of the store and the target, so the thread touches nothing of
        // the manager; m is used only inside the closure that jobEnded runs while the manager
        // still holds the job.
        self->startJob (Activity::exporting, [m = self.get(), s = self->store, target] (const std::function<bool()>& shouldStop)
        {
            const auto outcome = s.exportTo (target, shouldStop);
            return std::function<void()> ([m, outcome, target] { m->showExportOutcome (outcome, target); });
        });
    });
}

void LocalDataManager::showExportOutcome (const LocalDataStore::ExportOutcome& outcome, const juce::File& target)
{
    switch (outcome.result)
    {
        case LocalDataStore::ExportResult::done:
        {
            juce::String message ("The local data package has been exported.");

            if (! outcome.leftOut.empty())
            {
                // A long list would push the button off the screen.
                constexpr size_t listed = 10;
                message << "\n\nThese files were left out, as an import could not restore them:";

                for (size_t i = 0; i < outcome.leftOut.size() && i < listed; ++i)
                    message << "\n\"" << outcome.leftOut[i].path << "\": " << outcome.leftOut[i].reason;

                // With 13 files left out, 10 are listed, then "... and 3 more".
                if (outcome.leftOut.size() > listed)
                    message << "\n... and " << (int) (outcome.leftOut.size() - listed) << " more";
            }

            showResult ("Local data export complete", message);
            break;
        }
        case LocalDataStore::ExportResult::noLocalData:
            showResult ("Can't find local data", "Error: Invalid local data structure.");
            break;
        // >> 20 turns bytes into whole megabytes, rounding down: 1610612736 >> 20 = 1536.
        case LocalDataStore::ExportResult::tooLarge:
            showResult ("Local data export failed",
                        "The local data holds more than a package may: at most " + juce::String (store.getLimits().maxEntries)
                            + " files and folders and " + juce::String (store.getLimits().maxExtractedBytes >> 20)
                            + " MB in all. Nothing was exported.");
            break;
        // The store's reason is added in parentheses only when it has one.
        case LocalDataStore::ExportResult::writeFailed:
            showResult ("Local data export failed",
                        "The local data package could not be written to\n" + target.getFullPathName()
                            + (outcome.reason.isNotEmpty() ? "\n(" + outcome.reason + ")" : juce::String()));
            break;
        case LocalDataStore::ExportResult::locked:
            showResult ("Local data export failed",
                        "Another program keeps the local data locked, so it could not be read. Nothing was exported.");
            break;
        case LocalDataStore::ExportResult::stopped:
            break;   // only when the page went away
    }
}

void LocalDataManager::importZip()
{
    // No presence check here: an import may bring data where there is none.
    if (job != nullptr)
        return;

    dialogs.chooseFile ("Select local data package to be imported", desktop(), "*.zip", false,
                        [self = juce::WeakReference<LocalDataManager> (this)] (const juce::File& package)
    {
        // Same checks as for an export: a live manager, a chosen file and no job started while the
        // chooser was open.
        if (self == nullptr || package == juce::File() || self->job != nullptr)
            return;

        // Same capture as the export: a store copy and the package on the thread, m only in the
        // closure shown on the message thread.
        self->startJob (Activity::importing, [m = self.get(), s = self->store, package] (const std::function<bool()>& shouldStop)
        {
            const auto outcome = s.importFrom (package, shouldStop);
            return std::function<void()> ([m, outcome] { m->showImportOutcome (outcome); });
        });
    });
}

void LocalDataManager::showImportOutcome (const LocalDataStore::ImportOutcome& outcome)
{
    switch (outcome.result)
    {
        case LocalDataStore::ImportResult::done:
            // previousData is a default File when no previous data was kept; the older-copy note
            // is added either way.
            showResult ("Local data import complete",
                        (outcome.previousData == juce::File()
                            ? juce::String ("The local data package has been imported.")
                            : "The local data package has been imported. The previous local data is kept in " + folderText (outcome.previousData))
                            + olderCopyText (outcome));
            break;
        case LocalDataStore::ImportResult::unreadable:
            showResult ("Opening file failed", "Failed to unzip the provided file.");
            break;
        case LocalDataStore::ImportResult::tooLarge:
            showResult ("Package too large",
                        "The package holds more than local data may: at most " + juce::String (store.getLimits().maxEntries)
                            + " files and folders, " + juce::String (store.getLimits().maxDepth) + " levels deep and "
                            + juce::String (store.getLimits().maxExtractedBytes >> 20) + " MB in all. The local data is unchanged.");
            break;
        case LocalDataStore::ImportResult::invalidPackage:
            showResult ("Invalid local data package",
                        "The file doesn't appear to be a valid local data package. Only packages created "
                        "via the export function can be imported.");
            break;
        case LocalDataStore::ImportResult::writeFailed:
            // The disk-full text leaves out the reason, which is shown otherwise.
            showResult ("Local data import failed",
                        (outcome.diskFull ? "The disk is full: \"" + outcome.failedItem + "\" could not be written."
                                          : "\"" + outcome.failedItem + "\" could not be written (" + outcome.reason + ").")
                            + " The local data is unchanged.");
            break;
        case LocalDataStore::ImportResult::replaceFailed:
            showResult ("Local data import failed",
                        "The local data could not be replaced (" + outcome.reason + "). The previous local data is unchanged."
                            + olderCopyText (outcome));
            break;
        case LocalDataStore::ImportResult::stopped:
            break;   // only when the page went away
    }
}

juce::String LocalDataManager::olderCopyText (const LocalDataStore::ImportOutcome& outcome) const
{
    // Empty unless a failed swap step left the older copy somewhere else.
    if (outcome.olderCopy == juce::File())
        return {};

    return "\n\nThe older local data from \"" + store.getPreviousFolder().getFileName()
         + "\" could not be put back there; it is kept in " + folderText (outcome.olderCopy);
}

void LocalDataManager::viewFolder()
{
    // Not blocked by a job, since it changes nothing.
    FolderOpener::open (store.getMakerFolder());
}

void LocalDataManager::deleteLocalData()
{
    // No delete while an import or export works on the same folders.
    if (job != nullptr)
        return;

    // Both dialogs may answer after the manager is gone; each callback checks this reference
    // first.
    const auto self = juce::WeakReference<LocalDataManager> (this);
    const auto message = "You are about to delete all settings and presets of all of the maker's plug-ins "
                         "associated with the current user \"" + juce::SystemStats::getLogonName()
                       + "\".\n\nDo you really want to proceed?";

    dialogs.ask ("Deletion of local data", message, "Yes", "Cancel", owner, [self] (bool yes)
    {
        if (self == nullptr || ! yes)
            return;

        self->dialogs.ask ("Confirm deletion of local data", "You are absolutely sure?", "Yes, totally!", "Cancel",
                           self->owner, [self] (bool sure)
        {
            // job is checked again, because an import or export may have started between the two
            // questions.
            if (self != nullptr && sure && self->job == nullptr)
                self->deleteConfirmed();
        });
    });
}

void LocalDataManager::deleteConfirmed()
{
    // Runs on the message thread and waits for the store. Both messages pass no component, unlike
    // showResult; a failure names the maker folder so the user can clear it by hand.
    if (const auto deleted = store.deleteAll(); deleted.wasOk())
        dialogs.showMessage (juce::MessageBoxIconType::NoIcon, "Local data deleted", "Local data has been deleted.",
                             "OK", nullptr);
    else
        dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, "Local data not deleted",
                             "The local data could not be deleted, or not all of it (" + deleted.getErrorMessage() + "):\n"
                                 + store.getMakerFolder().getFullPathName(),
                             "OK", nullptr);
}

} // namespace quelmont
