#include "dbengine/access/sessions/component.h"

#include <algorithm>

#include "platform/dataset/database_error.h"

namespace kvarnis::engine {

TABSComponentOwner::~TABSComponentOwner() {
    for (TABSOwnedComponent* component : components_) component->owner_ = nullptr;
}

TABSOwnedComponent::TABSOwnedComponent(TABSComponentOwner* owner) : owner_(owner) {
    if (owner_) owner_->components_.push_back(this);
}

TABSOwnedComponent::~TABSOwnedComponent() {
    if (!owner_) return;
    auto& list = owner_->components_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TABSComponent::Error(std::string_view message) const {
    dataset::DatabaseError(message, name_);
}

}  // namespace kvarnis::engine
