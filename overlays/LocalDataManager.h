#pragma once

#include "LocalDataStore.h"
#include "UserDialogs.h"

#include <functional>
#include <memory>

namespace quelmont
{

//==============================================================================
/**
    The four commands of the "Local Data" tab: export, import, view and delete. Each
    asks the user through the dialogs, leaves the file work to the store and reports
    the outcome in a message box. Answers that arrive after the manager is gone are
    dropped. Message thread only.

    An import runs on a thread of its own, so the host stays responsive; while it runs
    no other import, export or delete starts, and its outcome is shown when it ends.
    Deleting the manager stops it: before the folders are swapped nothing is changed,
    a swap under way is finished; either way nothing is shown.
*/
class LocalDataManager
{
public:
    /** The dialogs must outlive the manager; the component owns the message boxes. */
    LocalDataManager (UserDialogs&, juce::Component* associatedComponent,
                      LocalDataStore = LocalDataStore::forCurrentUser());
    ~LocalDataManager();

    void exportZip();
    void importZip();
    /** Whether an import runs. */
    bool isImportRunning() const noexcept               { return importJob != nullptr; }
    /** Called when an import starts and when it has ended. */
    std::function<void()> onImportStateChange;
    /** Shows the maker folder in the file manager. */
    void viewFolder();
    /** Asks twice; only the second "Yes" deletes. */
    void deleteLocalData();

    const LocalDataStore& getStore() const noexcept     { return store; }

private:
    class ImportJob;

    void showResult (const juce::String& title, const juce::String& message);
    void showExportOutcome (const LocalDataStore::ExportOutcome&, const juce::File& target);
    void startImport (const juce::File& package);
    void importFinished (const LocalDataStore::ImportOutcome&);
    void showImportOutcome (const LocalDataStore::ImportOutcome&);
    void deleteConfirmed();

    UserDialogs& dialogs;
    juce::Component* const owner;
    LocalDataStore store;
    std::unique_ptr<ImportJob> importJob;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LocalDataManager)
    JUCE_DECLARE_NON_COPYABLE (LocalDataManager)
};

} // namespace quelmont
