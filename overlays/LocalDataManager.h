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

    An import or an export runs on a thread of its own, so the host stays responsive;
    while one runs no other import, export or delete starts, and its outcome is shown
    when it ends. One that fails on its thread, an exception included, ends as a
    failure the user is told of. Deleting the manager stops it at its next look: an
    import before the folders are swapped changes nothing, a swap under way is
    finished, an export leaves its target as it was; either way nothing is shown.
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

    /** What runs on the manager's thread. */
    enum class Activity { none, importing, exporting };
    Activity getActivity() const noexcept;
    /** Called when an import or export starts and when it has ended. */
    std::function<void()> onActivityChange;

    /** Shows the maker folder in the file manager. */
    void viewFolder();
    /** Asks twice; only the second "Yes" deletes. */
    void deleteLocalData();

    const LocalDataStore& getStore() const noexcept     { return store; }

private:
    class Job;
    enum class Failure { none, outOfMemory, other };

    /** work runs on the job's thread and gives what is to be shown on the message thread. */
    using Work = std::function<std::function<void()> (const std::function<bool()>& shouldStop)>;

    void startJob (Activity, Work);
    void jobEnded (std::function<void()> show, Failure);
    void showResult (const juce::String& title, const juce::String& message);
    void showExportOutcome (const LocalDataStore::ExportOutcome&, const juce::File& target);
    void showImportOutcome (const LocalDataStore::ImportOutcome&);
    /** Where a failed step of the swap left the older copy, when it did. */
    juce::String olderCopyText (const LocalDataStore::ImportOutcome&) const;
    void showFailure (Activity, Failure);
    void deleteConfirmed();

    UserDialogs& dialogs;
    juce::Component* const owner;
    LocalDataStore store;
    std::unique_ptr<Job> job;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LocalDataManager)
    JUCE_DECLARE_NON_COPYABLE (LocalDataManager)
};

} // namespace quelmont
