#include "LocalDataManager.h"

#include "FolderOpener.h"

namespace quelmont
{

namespace
{
    juce::File desktop()    { return juce::File::getSpecialLocation (juce::File::userDesktopDirectory); }
}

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
    if (! store.hasLocalData())
    {
        showResult ("Can't find local data", "Error: Invalid local data structure.");
        return;
    }

    dialogs.chooseFile ("File to be exported", desktop(), "*.zip", true,
                        [self = juce::WeakReference<LocalDataManager> (this)] (const juce::File& target)
    {
        if (self == nullptr || target == juce::File())
            return;

        switch (self->store.exportTo (target))
        {
            case LocalDataStore::ExportResult::done:
                self->showResult ("Local data export complete", "The local data package has been exported.");
                break;
            case LocalDataStore::ExportResult::noLocalData:
                self->showResult ("Can't find local data", "Error: Invalid local data structure.");
                break;
            case LocalDataStore::ExportResult::writeFailed:
                self->showResult ("Local data export failed",
                                  "The local data package could not be written to\n" + target.getFullPathName());
                break;
        }
    });
}

void LocalDataManager::importZip()
{
    dialogs.chooseFile ("Select local data package to be imported", desktop(), "*.zip", false,
                        [self = juce::WeakReference<LocalDataManager> (this)] (const juce::File& package)
    {
        if (self == nullptr || package == juce::File())
            return;

        const auto outcome = self->store.importFrom (package);

        switch (outcome.result)
        {
            case LocalDataStore::ImportResult::done:
                self->showResult ("Local data import complete",
                                  outcome.previousData == juce::File()
                                      ? juce::String ("The local data package has been imported.")
                                      : "The local data package has been imported. The previous local data is kept in the folder \""
                                            + outcome.previousData.getFileName() + "\":\n" + outcome.previousData.getFullPathName());
                break;
            case LocalDataStore::ImportResult::unreadable:
                self->showResult ("Opening file failed", "Failed to unzip the provided file.");
                break;
            case LocalDataStore::ImportResult::tooLarge:
            {
                const auto& limits = self->store.getLimits();
                self->showResult ("Package too large",
                                  "The package holds more than local data may: at most " + juce::String (limits.maxEntries)
                                      + " files and folders, " + juce::String (limits.maxDepth) + " levels deep and "
                                      + juce::String (limits.maxExtractedBytes >> 20) + " MB in all. The local data is unchanged.");
                break;
            }
            case LocalDataStore::ImportResult::invalidPackage:
                self->showResult ("Invalid local data package",
                                  "The file doesn't appear to be a valid local data package. Only packages created "
                                  "via the export function can be imported.");
                break;
            case LocalDataStore::ImportResult::writeFailed:
                self->showResult ("Local data import failed",
                                  (outcome.diskFull ? "The disk is full: \"" + outcome.failedItem + "\" could not be written."
                                                    : "\"" + outcome.failedItem + "\" could not be written (" + outcome.reason + ").")
                                      + " The local data is unchanged.");
                break;
            case LocalDataStore::ImportResult::replaceFailed:
                self->showResult ("Local data import failed",
                                  "The local data could not be replaced (" + outcome.reason + "). The previous local data is unchanged.");
                break;
        }
    });
}

void LocalDataManager::viewFolder()
{
    FolderOpener::open (store.getMakerFolder());
}

void LocalDataManager::deleteLocalData()
{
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
            if (self != nullptr && sure)
                self->deleteConfirmed();
        });
    });
}

void LocalDataManager::deleteConfirmed()
{
    if (store.deleteAll())
        dialogs.showMessage (juce::MessageBoxIconType::NoIcon, "Local data deleted", "Local data has been deleted.",
                             "OK", nullptr);
    else
        dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, "Local data not deleted",
                             "Some of the local data could not be deleted:\n" + store.getMakerFolder().getFullPathName(),
                             "OK", nullptr);
}

} // namespace quelmont
