/*
 * Loads the library under test once and builds its handler, then drives it the way the CTRL
 * interpreter would: each Arg becomes an expression (a constant, a caller's variable, a null
 * result, a thrown int, a thrown std::logic_error, or a nested call) and Dispatch hands the list
 * to execute() under a function number. A nested call evaluates by dispatching through the same
 * handler and thread. The result helpers check a returned Variable's type and record a test
 * failure instead of casting a wrong one.
 */
#include "ctrl_platform.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace {

// newExternHdl(BaseExternHdl*), under its C++ name.
constexpr char kEntryPoint[] = "_Z12newExternHdlP13BaseExternHdl";

using EntryPoint = BaseExternHdl* (*)(BaseExternHdl*);

EntryPoint LoadPlugin() {
  // The static is set only when the lambda returns, so a failed load throws to this caller and the
  // next call tries again; once loaded, the library stays loaded with its symbols kept local.
  static EntryPoint entry = [] {
    void* plugin = dlopen(PVSSFERRULE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!plugin) throw std::runtime_error(std::string("dlopen: ") + dlerror());
    void* symbol = dlsym(plugin, kEntryPoint);
    if (!symbol) throw std::runtime_error(std::string("dlsym: ") + dlerror());
    return reinterpret_cast<EntryPoint>(symbol);
  }();
  return entry;
}

class ConstantExpr : public CtrlExpr {
 public:
  explicit ConstantExpr(std::shared_ptr<Variable> value) : value_(std::move(value)) {}
  // The stored constant is never returned itself: every evaluation clones it into the thread's
  // value array, so a handler that writes to its argument cannot change it for later calls.
  Variable* evaluate(CtrlThread& thread) const override {
    Variable* copy = value_->clone();
    thread.getValueArray().append(copy);
    return copy;
  }
  Variable* getTarget(CtrlThread&) const override { return nullptr; }

 private:
  std::shared_ptr<Variable> value_;
};

class VariableExpr : public CtrlExpr {
 public:
  explicit VariableExpr(Variable* variable) : variable_(variable) {}
  // The caller's own variable serves as both value and target, so output arguments the handler
  // writes show up in it.
  Variable* evaluate(CtrlThread&) const override { return variable_; }
  Variable* getTarget(CtrlThread&) const override { return variable_; }

 private:
  Variable* variable_;
};

class NothingExpr : public CtrlExpr {
 public:
  Variable* evaluate(CtrlThread&) const override { return nullptr; }
  Variable* getTarget(CtrlThread&) const override { return nullptr; }
};

class ThrowingExpr : public CtrlExpr {
 public:
  // Throws a value that is not a std::exception, unlike FailingExpr, so both kinds of throw out of
  // an argument can be tested.
  Variable* evaluate(CtrlThread&) const override { throw 7; }
  Variable* getTarget(CtrlThread&) const override { throw 7; }
};

class FailingExpr : public CtrlExpr {
 public:
  Variable* evaluate(CtrlThread&) const override { throw std::logic_error("failing argument"); }
  Variable* getTarget(CtrlThread&) const override { throw std::logic_error("failing argument"); }
};

class FixedContext : public CallContext {
 public:
  void getText(CharString& text) const override { text = CharString(kCallContext); }
};

// Hands handler the call of function number `number` under the name
// `called`, with the expressions of args, in thread.
template <class Args>
const Variable* Dispatch(BaseExternHdl& handler, CtrlThread& thread, unsigned long number,
                         const char* called, const Args& args) {
  ExprList expressions;
  for (const Arg& arg : args) expressions.append(arg.MakeExpression(handler));
  // One context shared by every call; its text is always kCallContext.
  static const FixedContext context;
  ExternCallRec call{CharString(called), number, &expressions, &context, &thread};
  return handler.execute(call);
}

class CallExpr : public CtrlExpr {
 public:
  CallExpr(BaseExternHdl& handler, std::shared_ptr<const NestedCall> call)
      : handler_(handler), call_(std::move(call)) {}
  Variable* evaluate(CtrlThread& thread) const override {
    // The number is looked up on each evaluation and, unlike CtrlPlatform::Call, not checked
    // against the function count.
    const unsigned long number = handler_.getFuncNum(CharString(call_->function.c_str()));
    const Variable* result =
        Dispatch(handler_, thread, number, call_->function.c_str(), call_->args);
    // A null result stays null; otherwise the outer call gets a clone held in the thread's value
    // array, apart from the object the handler returned.
    if (!result) return nullptr;
    Variable* copy = result->clone();
    thread.getValueArray().append(copy);
    return copy;
  }
  Variable* getTarget(CtrlThread&) const override { return nullptr; }

 private:
  BaseExternHdl& handler_;
  std::shared_ptr<const NestedCall> call_;
};

}  // namespace

Arg::Arg(const char* text) : kind_(kConstant), constant_(std::make_shared<TextVar>(text)) {}

Arg::Arg(int value) : kind_(kConstant), constant_(std::make_shared<IntegerVar>(value)) {}

Arg Arg::Value(const Variable& value) {
  Arg arg(kConstant);
  arg.constant_.reset(value.clone());
  return arg;
}

Arg Arg::Of(Variable& variable) {
  Arg arg(kVariable);
  arg.variable_ = &variable;
  return arg;
}

Arg Arg::Nothing() { return Arg(kNothing); }

Arg Arg::Throwing() { return Arg(kThrowing); }

Arg Arg::Failing() { return Arg(kFailing); }

Arg Arg::Call(const char* function, std::initializer_list<Arg> args) {
  Arg arg(kCall);
  // Held through a shared_ptr, so copies of this Arg share one NestedCall with its argument list.
  arg.call_ = std::make_shared<const NestedCall>(NestedCall{function, args});
  return arg;
}

CtrlExpr* Arg::MakeExpression(BaseExternHdl& handler) const {
  switch (kind_) {
    case kConstant: return new ConstantExpr(constant_);
    case kVariable: return new VariableExpr(variable_);
    case kNothing: return new NothingExpr;
    case kThrowing: return new ThrowingExpr;
    case kFailing: return new FailingExpr;
    case kCall: return new CallExpr(handler, call_);
  }
  // Reached only when kind_ holds none of the six kinds.
  return nullptr;
}

CtrlPlatform::CtrlPlatform() : handler_(NewHandler(nullptr)) {}

CtrlPlatform::~CtrlPlatform() = default;

BaseExternHdl* CtrlPlatform::NewHandler(BaseExternHdl* next) { return LoadPlugin()(next); }

const Variable* CtrlPlatform::Call(const char* name, std::initializer_list<Arg> args) {
  const unsigned long number = handler_->getFuncNum(CharString(name));
  // A number at or past the function count means the name is unknown: the test fails and nothing
  // is dispatched.
  if (number >= handler_->getFunctionCount()) {
    ADD_FAILURE() << "no CTRL function " << name;
    return nullptr;
  }
  return CallNumber(number, name, args);
}

const Variable* CtrlPlatform::CallNumber(unsigned long number, const char* called,
                                         std::initializer_list<Arg> args) {
  return Dispatch(*handler_, thread_, number, called, args);
}

std::string TextResult(const Variable* result) {
  // A null or non-text result records a failure and returns a marker text, so the test goes on to
  // its next check.
  if (!result || result->isA() != kTextVariable) {
    ADD_FAILURE() << "not a text result";
    return "<not a text>";
  }
  return static_cast<const TextVar*>(result)->getValue();
}

int IntResult(const Variable* result) {
  if (!result || result->isA() != kIntegerVariable) {
    ADD_FAILURE() << "not an integer result";
    return -999999;
  }
  return static_cast<const IntegerVar*>(result)->getValue();
}

std::vector<std::string> Elements(const Variable* list) {
  std::vector<std::string> elements;
  if (!list || list->isA() != kDynVariable) {
    ADD_FAILURE() << "not a list";
    return elements;
  }
  const auto* dyn = static_cast<const DynVar*>(list);
  for (unsigned i = 0; i < dyn->getArrayLength(); ++i) {
    const Variable* item = dyn->getAt(i);
    // Integers become decimal text, texts stay as they are, any other element reads "<list>": a
    // list of 3 and "a" gives {"3", "a"}.
    elements.push_back(item->isA() == kIntegerVariable
                           ? std::to_string(static_cast<const IntegerVar*>(item)->getValue())
                           : item->isA() == kTextVariable
                                 ? static_cast<const TextVar*>(item)->getValue()
                                 : "<list>");
  }
  return elements;
}
