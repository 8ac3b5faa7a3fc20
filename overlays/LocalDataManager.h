#pragma once

#include "LocalDataStore.h"
#include "UserDialogs.h"

namespace quelmont
{

//==============================================================================
/**
    The four commands of the "Local Data" tab: export, import, view and delete. Each
    asks the user through the dialogs, leaves the file work to the store and reports
    the outcome in a message box. Answers that arrive after the manager is gone are
    dropped. Message thread only.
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
    /** Shows the maker folder in the file manager. */
    void viewFolder();
    /** Asks twice; only the second "Yes" deletes. */
    void deleteLocalData();

    const LocalDataStore& getStore() const noexcept     { return store; }

private:
    void showResult (const juce::String& title, const juce::String& message);
    void deleteConfirmed();

    UserDialogs& dialogs;
    juce::Component* const owner;
    LocalDataStore store;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LocalDataManager)
    JUCE_DECLARE_NON_COPYABLE (LocalDataManager)
};

} // namespace quelmont
