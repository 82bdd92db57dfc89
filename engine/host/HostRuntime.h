#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace engine {

/// Calls into the host runtime: a static method of a host class with one text argument.
class HostRuntime {
public:
    virtual ~HostRuntime() = default;
    /// Calls `className`.`methodName` (of `signature`) with `text`; false when the class or the
    /// method cannot be found, in which case nothing was called.
    virtual bool callStaticMethod(const std::string& className, const std::string& methodName,
                                  const std::string& signature, const std::string& text) = 0;
};

/// A host runtime inside this process: handlers registered by class and method name.
class InProcessHostRuntime : public HostRuntime {
public:
    using Handler = std::function<void(const std::string& text)>;

    void registerMethod(const std::string& className, const std::string& methodName, Handler handler) {
        handlers_[{className, methodName}] = std::move(handler);
    }
    void unregisterMethod(const std::string& className, const std::string& methodName) {
        handlers_.erase({className, methodName});
    }

    bool callStaticMethod(const std::string& className, const std::string& methodName,
                          const std::string&, const std::string& text) override {
        auto found = handlers_.find({className, methodName});
        if (found == handlers_.end()) return false;
        Handler handler = found->second;  // a handler may unregister itself
        handler(text);
        return true;
    }

private:
    std::map<std::pair<std::string, std::string>, Handler> handlers_;
};

/// The host runtime the game calls through; null until a front end or a test installs one.
HostRuntime* hostRuntime();
/// Installs the host runtime (not owned); null removes it.
void setHostRuntime(HostRuntime* runtime);

}  // namespace engine
