#include "call_savepoint.h"

#include <string>

#include "report.h"
#include "session.h"

namespace ferrule {

namespace {

constexpr const char* kSet = "SAVEPOINT call_start";
constexpr const char* kUndo = "ROLLBACK TO SAVEPOINT call_start";
// Checks every change of the transaction that waits for the commit
// against the rule, and each later change at once, until the transaction
// ends. A check that fails is undone with its statement, and the rule is
// deferred again.
constexpr const char* kCheckAtCommitRules =
    "SET CONSTRAINTS vexa_lg_devices_serialnb_key IMMEDIATE";

}  // namespace

sword CallSavepoint::run(const char* text, OCIError* errhp) {
  Session& s = session();
  if (!stmt_.get()) {
    const sword allocated = stmt_.allocate(s.envhp);
    if (allocated != OCI_SUCCESS) return allocated;
  }
  const sword prepared = PrepareText(stmt_.get(), errhp, text);
  if (prepared != OCI_SUCCESS) return prepared;
  return OCIStmtExecute(s.svchp, stmt_.get(), errhp, 1, 0, nullptr, nullptr, OCI_DEFAULT);
}

sword CallSavepoint::set() {
  const sword status = run(kSet, session().errhp);
  set_ = status == OCI_SUCCESS;
  return status;
}

void CallSavepoint::undo() {
  // Without an error handle: the session's record keeps the failure that
  // the call answers, whatever becomes of the undo.
  if (set_) run(kUndo, nullptr);
}

sword CallSavepoint::check_rules_kept_at_commit() {
  return run(kCheckAtCommitRules, session().errhp);
}

bool CommitStep(StepChain& chain) {
  Session& s = session();
  return chain.run("OCITransCommit unsuccessful",
                   [&] { return OCITransCommit(s.svchp, s.errhp, OCI_DEFAULT); });
}

int CommitThenAnswer(const char* appliName, char* ErrMess, int answer) {
  StepChain commit(session().errhp);
  if (CommitStep(commit)) return answer;
  ReportOCIFailure(session().errhp, appliName, ErrMess);
  return commit.result();
}

}  // namespace ferrule
