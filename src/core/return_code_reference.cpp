// The return-codes reference page: each code of the table with its meaning, what to do, and the
// EXIT text printed by the same routines as the final reports, so it cannot drift from them.
#include "core/return_code_reference.h"

#include <string.h>

#include "core/context.h"
#include "core/return_code_table.h"
#include "core/return_codes.h"
#include "ombrix.h"

namespace {

int appendText(const char *str, void *userParams) {
  static_cast<std::string *>(userParams)->append(str);
  return static_cast<int>(strlen(str));
}

constexpr int kMisqp = 3;

void xtolOnce(OBX_context *c) { c->xtolItersUsed = 1; }
void xtolThrice(OBX_context *c) { c->xtolItersUsed = 3; }

// A state of the context under which a code prints another EXIT text.
struct Variant {
  int32_t code;
  bool mip;
  const char *when;
  void (*setup)(OBX_context *ctx);
};

const Variant kVariants[] = {
    {0, false, "by default", [](OBX_context *) {}},
    {0, false, "when the problem is known to be convex (LP, convex QP, cone program)",
     [](OBX_context *c) { c->isConvex = 1; }},
    {0, false, "when the objective reached `fstopval` (here 0, minimizing)",
     [](OBX_context *c) {
       c->fstopvalReached = 1;
       c->fstopval = 0.0;
     }},
    {-101, false, "when one iteration counts (`xtol_iters` 1)", xtolOnce},
    {-101, false, "when several count (here 3)", xtolThrice},
    {-201, false, "when one iteration counts (`xtol_iters` 1)", xtolOnce},
    {-201, false, "when several count (here 3)", xtolThrice},
    {-101, true, "when one iteration counts (`xtol_iters` 1)", xtolOnce},
    {-101, true, "when several count (here 3)", xtolThrice},
    {-200, false, "when presolve ran and the problem is known to be convex",
     [](OBX_context *c) {
       c->presolveDone = 1;
       c->isConvex = 1;
     }},
    {-200, false, "when presolve ran, for a problem not known to be convex",
     [](OBX_context *c) { c->presolveDone = 1; }},
    {-200, false, "without presolve", [](OBX_context *) {}},
    {-202, false, "when the problem is known to be convex",
     [](OBX_context *c) { c->isConvex = 1; }},
    {-202, false, "otherwise", [](OBX_context *) {}},
    {-300, false, "for an LP under the active-set algorithms (`algorithm` 3 or 4)",
     [](OBX_context *c) {
       c->problemClass = 1;
       c->algorithmUsed = 3;
     }},
    {-300, false, "otherwise", [](OBX_context *) {}},
    {0, true, "when the problem is known to be convex", [](OBX_context *c) { c->isConvex = 1; }},
    {0, true, "when the relaxations are taken as convex (`mip_method` 1, 2, 4 on a model not "
              "known to be convex)",
     [](OBX_context *c) { c->isConvex = 0; }},
    {0, true, "when the model is known to be nonconvex", [](OBX_context *c) { c->isConvex = -1; }},
    {0, true, "with MISQP (`mip_method` 3; here `fstopval` 0, minimizing)",
     [](OBX_context *c) {
       c->mip_method = kMisqp;
       c->fstopval = 0.0;
     }},
    {-200, true, "by default", [](OBX_context *) {}},
    {-200, true, "with MISQP (`mip_method` 3)", [](OBX_context *c) { c->mip_method = kMisqp; }},
    {-403, true, "by default", [](OBX_context *) {}},
    {-403, true, "with MISQP (`mip_method` 3)", [](OBX_context *c) { c->mip_method = kMisqp; }},
    {-413, true, "by default", [](OBX_context *) {}},
    {-413, true, "with MISQP (`mip_method` 3)", [](OBX_context *c) { c->mip_method = kMisqp; }},
};

// The EXIT text of code in a fresh context prepared by setup, the support address replaced by
// a placeholder (it is a build setting).
std::string exitText(int32_t code, bool mip, void (*setup)(OBX_context *ctx)) {
  std::string text;
  OBX_context *ctx = OBX_new_puts(appendText, &text);
  if (ctx == nullptr) return "(out of memory)\n";
  if (setup) setup(ctx);
  if (mip)
    printMipExitMessage(ctx, code);
  else
    printExitMessage(ctx, code);
  OBX_free(&ctx);
  const std::string address = OMBRIX_SUPPORT_EMAIL;
  for (size_t at = text.find(address); at != std::string::npos; at = text.find(address, at))
    text.replace(at, address.size(), "<support address>");
  return text;
}

std::string block(const std::string &text) { return "```\n" + text + "```\n"; }

std::string column(int32_t code, bool mip) {
  std::string out;
  for (const Variant &v : kVariants) {
    if (v.code != code || v.mip != mip) continue;
    out += std::string("\n") + v.when + ":\n\n" + block(exitText(code, mip, v.setup));
  }
  if (out.empty()) out = "\n" + block(exitText(code, mip, nullptr));
  return out;
}

const char *groupTitle(int32_t code) {
  if (code == 0) return "Success";
  if (code >= -199) return "Feasible point, not proved optimal (-1xx)";
  if (code >= -299) return "Infeasible (-2xx)";
  if (code >= -399) return "Unbounded (-3xx)";
  if (code >= -499) return "Limits (-4xx)";
  if (code >= -599) return "Errors of input, callbacks, resources and state (-5xx)";
  return "Internal error (-600)";
}

}  // namespace

std::string returnCodesReferenceMarkdown() {
  std::string md =
      "# Return codes\n\n"
      "This page is written by the build from the library's return-code table and its EXIT "
      "texts (`ombrix_options_reference`); do not edit it by hand.\n\n"
      "`OB_solve`, `OBX_solve` and `OBX_mip_solve` return one of these codes; the other calls "
      "return 0 or one of the error codes (-5xx), except the few whose comment in `ombrix.h` says "
      "they return a count, a value or 1 for a refusal. Each code has a named constant in "
      "`ombrix.h`. The log closes a solve with the code's EXIT text, below; numbers in the texts "
      "are the option values in force (shown with the defaults), and `<support address>` stands "
      "for the address the library was built with. For the codes from 0 to -416 the solution "
      "getters return the point the solve ended at (for -2xx and -41x an infeasible one).\n\n"
      "## Index\n\n";
  for (size_t i = 0; i < numReturnCodes; i++) {
    const ReturnCodeInfo &r = returnCodeTable[i];
    md += "- `" + std::to_string(r.code) + "` `" + r.name + "`\n";
  }
  const char *group = nullptr;
  for (size_t i = 0; i < numReturnCodes; i++) {
    const ReturnCodeInfo &r = returnCodeTable[i];
    if (group == nullptr || strcmp(group, groupTitle(r.code)) != 0) {
      group = groupTitle(r.code);
      md += std::string("\n## ") + group + "\n";
    }
    md += "\n### `" + std::to_string(r.code) + "` `" + r.name + "`\n\n";
    md += std::string(r.meaning) + "\n\n**What to do:** " + r.action + "\n";
    if (r.code == OBX_RC_DERIV_CHECK_FAILED || r.code == OBX_RC_DERIV_CHECK_TERMINATE) {
      md += "\nThe derivative check closes the solve with its own line:\n\n";
      md += block(r.code == OBX_RC_DERIV_CHECK_FAILED ? "EXIT: Derivative check failed.\n"
                                                      : "EXIT: Derivative check finished.\n");
      continue;
    }
    md += "\nEXIT text of a continuous solve:\n";
    md += column(r.code, false);
    md += "\nEXIT text of a mixed-integer solve:\n";
    md += column(r.code, true);
  }
  return md;
}
