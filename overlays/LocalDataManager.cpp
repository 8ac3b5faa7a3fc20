#include "LocalDataManager.h"

#include "FolderOpener.h"

namespace quelmont
{

namespace
{
    juce::File desktop()    { return juce::File::getSpecialLocation (juce::File::userDesktopDirectory); }
}

//==============================================================================
/** One import on a thread of its own. Its outcome goes to the manager on the message
    thread, or nowhere when the manager is gone by then. */
class LocalDataManager::ImportJob : private juce::Thread
{
public:
    ImportJob (LocalDataManager& owner, LocalDataStore s, juce::File p)
        : juce::Thread ("local data import"), manager (&owner), store (std::move (s)), package (std::move (p))
    {
        startThread();
    }

    ~ImportJob() override
    {
        // The import stops at its next look; a swap already begun is finished first.
        signalThreadShouldExit();
        waitForThreadToExit (-1);
    }

private:
    void run() override
    {
        const auto outcome = store.importFrom (package, [this] { return threadShouldExit(); });

        juce::MessageManager::callAsync ([m = manager, outcome]
        {
            if (auto* target = m.get())
                target->importFinished (outcome);
        });
    }

    const juce::WeakReference<LocalDataManager> manager;
    const LocalDataStore store;
    const juce::File package;
};

//==============================================================================
LocalDataManager::LocalDataManager (UserDialogs& d, juce::Component* associatedComponent, LocalDataStore s)
    : dialogs (d), owner (associatedComponent), store (std::move (s))
{
}

LocalDataManager::~LocalDataManager() = default;

void LocalDataManager::showResult (const juce::String& title, const juce::String& message)
{
    dialogs.showMessage (juce::MessageBoxIconType::NoIcon, title, message, "Ok", owner);
}

void LocalDataManager::exportZip()
{
    if (isImportRunning())
        return;

    if (! store.hasLocalData())
    {
        showResult ("Can't find local data", "Error: Invalid local data structure.");
        return;
    }

    dialogs.chooseFile ("File to be exported", desktop(), "*.zip", true,
                        [self = juce::WeakReference<LocalDataManager> (this)] (const juce::File& target)
    {
        if (self == nullptr || target == juce::File() || self->isImportRunning())
            return;

        self->showExportOutcome (self->store.exportTo (target), target);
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

                if (outcome.leftOut.size() > listed)
                    message << "\n... and " << (int) (outcome.leftOut.size() - listed) << " more";
            }

            showResult ("Local data export complete", message);
            break;
        }
        case LocalDataStore::ExportResult::noLocalData:
            showResult ("Can't find local data", "Error: Invalid local data structure.");
            break;
        case LocalDataStore::ExportResult::tooLarge:
            showResult ("Local data export failed",
                        "The local data holds more than a package may: at most " + juce::String (store.getLimits().maxEntries)
                            + " files and folders and " + juce::String (store.getLimits().maxExtractedBytes >> 20)
                            + " MB in all. Nothing was exported.");
            break;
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
    if (isImportRunning())
        return;

    dialogs.chooseFile ("Select local data package to be imported", desktop(), "*.zip", false,
                        [self = juce::WeakReference<LocalDataManager> (this)] (const juce::File& package)
    {
        if (self != nullptr && package != juce::File())
            self->startImport (package);
    });
}

void LocalDataManager::startImport (const juce::File& package)
{
    if (isImportRunning())
        return;

    importJob = std::make_unique<ImportJob> (*this, store, package);

    if (onImportStateChange)
        onImportStateChange();
}

void LocalDataManager::importFinished (const LocalDataStore::ImportOutcome& outcome)
{
    importJob.reset();   // its thread has posted this as its last act

    if (onImportStateChange)
        onImportStateChange();

    showImportOutcome (outcome);
}

void LocalDataManager::showImportOutcome (const LocalDataStore::ImportOutcome& outcome)
{
    switch (outcome.result)
    {
        case LocalDataStore::ImportResult::done:
            showResult ("Local data import complete",
                        outcome.previousData == juce::File()
                            ? juce::String ("The local data package has been imported.")
                            : "The local data package has been imported. The previous local data is kept in the folder \""
                                  + outcome.previousData.getFileName() + "\":\n" + outcome.previousData.getFullPathName());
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
            showResult ("Local data import failed",
                        (outcome.diskFull ? "The disk is full: \"" + outcome.failedItem + "\" could not be written."
                                          : "\"" + outcome.failedItem + "\" could not be written (" + outcome.reason + ").")
                            + " The local data is unchanged.");
            break;
        case LocalDataStore::ImportResult::replaceFailed:
            showResult ("Local data import failed",
                        "The local data could not be replaced (" + outcome.reason + "). The previous local data is unchanged.");
            break;
        case LocalDataStore::ImportResult::stopped:
            break;   // only when the page went away
    }
}

void LocalDataManager::viewFolder()
{
    FolderOpener::open (store.getMakerFolder());
}

void LocalDataManager::deleteLocalData()
{
    if (isImportRunning())
        return;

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
            if (self != nullptr && sure && ! self->isImportRunning())
                self->deleteConfirmed();
        });
    });
}

void LocalDataManager::deleteConfirmed()
{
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
