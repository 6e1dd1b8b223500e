#pragma once
// Components and their owners, without a GUI framework underneath.
//
// An owner stands for the form or data module that holds components: a
// session, its databases and the datasets placed beside them. Components of
// one owner find each other through it: a dataset takes a database object of
// its own owner that shares its handle, and a session that names itself
// automatically renames the session references of everything its owner holds.
//
// Components register with their owner when made and leave it when
// destroyed; the owner does not own them. An owner destroyed first leaves
// its components without an owner.

#include <string>
#include <string_view>
#include <vector>

namespace kvarnis::engine {

class TABSOwnedComponent;

class TABSComponentOwner {
  public:
    explicit TABSComponentOwner(std::string name = {}) : name_(std::move(name)) {}
    TABSComponentOwner(const TABSComponentOwner&) = delete;
    TABSComponentOwner& operator=(const TABSComponentOwner&) = delete;
    ~TABSComponentOwner();

    const std::string& Name() const { return name_; }
    // The components that registered with this owner, in the order they were made.
    const std::vector<TABSOwnedComponent*>& Components() const { return components_; }

  private:
    friend class TABSOwnedComponent;
    std::string name_;
    std::vector<TABSOwnedComponent*> components_;
};

// Anything that an owner holds. Datasets, which take their name from the
// dataset framework, derive from this directly; sessions and databases take
// TABSComponent below.
class TABSOwnedComponent {
  public:
    explicit TABSOwnedComponent(TABSComponentOwner* owner);
    TABSOwnedComponent(const TABSOwnedComponent&) = delete;
    TABSOwnedComponent& operator=(const TABSOwnedComponent&) = delete;
    virtual ~TABSOwnedComponent();

    TABSComponentOwner* Owner() const { return owner_; }

    // The owner's session took the automatic name `sessionName`: a component
    // that refers to a session by name refers to this one from now on.
    virtual void OwnerSessionRenamed(const std::string& sessionName) { (void)sessionName; }

  private:
    friend class TABSComponentOwner;
    TABSComponentOwner* owner_;
};

// A named component: its name prefixes the messages of the checks it makes.
class TABSComponent : public TABSOwnedComponent {
  public:
    TABSComponent(TABSComponentOwner* owner, std::string name)
        : TABSOwnedComponent(owner), name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Raises EDatabaseError "<Name>: <message>" (the message alone without a name).
    [[noreturn]] void Error(std::string_view message) const;

  private:
    std::string name_;
};

}  // namespace kvarnis::engine
