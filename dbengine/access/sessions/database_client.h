#pragma once
// TABSDatabaseClient: what a database object needs from a dataset that uses
// it. A dataset registers with the database object when it opens through it
// (TABSDatabase::AddDataSet) and leaves when it closes (RemoveDataSet).

namespace kvarnis::engine {

class TABSDatabaseClient {
  public:
    virtual ~TABSDatabaseClient() = default;

    // The database is closing or changing its file: close the dataset. Closing
    // must end the dataset's use of the database the ordinary way before this
    // returns: RemoveDataSet first, then TABSSession::CloseDatabase (which may
    // free a temporary database object, so the dataset must not touch the
    // database after it).
    virtual void CloseFromDatabase() = 0;
    // Query datasets are closed before the others.
    virtual bool IsQuery() const = 0;
};

}  // namespace kvarnis::engine
