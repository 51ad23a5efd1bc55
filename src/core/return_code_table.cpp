// The return codes the library produces, in the order of the reference page.
#include "core/return_code_table.h"

#include "ombrix.h"

// Holds the fixed data behind code lookups and the reference page: each row pairs a code's value
// with its constant's name, a meaning and a piece of advice. The RC macro builds the rows, the row
// count is computed from the finished array, and findReturnCode scans the rows up to that count.
// The rows are const and nothing here writes to them, so readers can share them without locking or
// copying. A new code needs only a new row; count and lookup follow without further edits.
#define RC(constant, meaning, action) {constant, #constant, meaning, action}

// A const array at namespace scope is private to its source file by default; the extern
// declaration in the included header is what lets other files link to it. Neighbouring string
// literals join with nothing between them, so each continued piece must end in a space. A comma
// separates meaning from action, and dropping it leaves RC one argument short, which does not
// compile. Backticks mark option names for the Markdown page. One row serves both continuous and
// mixed-integer solves, so a meaning that differs between them has to say so, as the one for
// OBX_RC_FEAS_XTOL does.
const ReturnCodeInfo returnCodeTable[] = {
    RC(OBX_RC_OPTIMAL,
       "Solved: a locally optimal point, optimal when the problem is known to be convex (an LP, "
       "a convex QP, a cone program), or satisfactory when the objective reached `fstopval`. For "
       "a mixed-integer problem the optimality gap (`mip_opt_gap_abs`, `mip_opt_gap_rel`) is "
       "closed.",
       "Read the solution. For a nonconvex problem another local optimum may be better: try "
       "multistart (`ms_enable`)."),
    RC(OBX_RC_NEAR_OPT,
       "A feasible point that cannot be improved; it passes the optimality test except for the "
       "dual feasibility accuracy asked for.",
       "The point is usually close to optimal. Check the scaling of the model, or loosen "
       "`opttol`."),
    RC(OBX_RC_FEAS_XTOL,
       "A feasible point; the relative change of the iterate stayed below `xtol` for "
       "`xtol_iters` iterations (for a mixed-integer problem: MISQP stopped so).",
       "The point is often optimal or close to it. Decrease `xtol` or increase `xtol_iters` to "
       "go on; try another algorithm or `bar_murule`."),
    RC(OBX_RC_FEAS_NO_IMPROVE,
       "A feasible point that cannot be improved; the dual feasibility accuracy asked for was "
       "not reached.",
       "Check the derivatives (`derivcheck`) and the scaling; try another algorithm."),
    RC(OBX_RC_FEAS_FTOL,
       "A feasible point; the relative change of the objective stayed below `ftol` for "
       "`ftol_iters` feasible iterations.",
       "Decrease `ftol` or increase `ftol_iters` for more accuracy."),
    RC(OBX_RC_INFEASIBLE,
       "Converged to an infeasible point: a stationary point of the infeasibility measure. The "
       "problem is infeasible when it is known to be convex or presolve proved it, else locally "
       "infeasible. For a mixed-integer problem: no integer feasible point exists.",
       "Check the constraint bounds and the model. For a nonconvex problem believed feasible try "
       "another start point, multistart, or decrease `infeastol`."),
    RC(OBX_RC_INFEAS_XTOL,
       "An infeasible point; the relative change of the iterate stayed below `xtol` (for a "
       "mixed-integer problem: no integer feasible point found).",
       "Try another start point or algorithm, or decrease `xtol`."),
    RC(OBX_RC_INFEAS_NO_IMPROVE,
       "The current infeasible point cannot be improved: the problem may be (locally) "
       "infeasible.",
       "Check the constraints; try another start point, multistart or another algorithm."),
    RC(OBX_RC_INFEAS_MULTISTART,
       "Multistart found no feasible point in any of its starts.",
       "Increase `ms_maxsolves` or widen the start-point box (`ms_maxbndrange`)."),
    RC(OBX_RC_INFEASIBLE_CON_BOUNDS,
       "Presolve proved the constraint bounds inconsistent: no point satisfies them.",
       "Check the constraint bounds the log names; `presolve` 0 shows what the algorithm finds "
       "without presolve."),
    RC(OBX_RC_INFEASIBLE_VAR_BOUNDS,
       "The variable bounds are inconsistent, or presolve deduced bounds that cannot hold.",
       "Check the variable bounds the log names (a lower bound above its upper bound)."),
    RC(OBX_RC_UNBOUNDED,
       "The objective appears unbounded: a feasible iterate with objective magnitude above "
       "`objrange`, or an LP found unbounded by the active-set algorithms.",
       "Check for missing bounds or constraints; raise `objrange` if such values are "
       "expected."),
    RC(OBX_RC_UNBOUNDED_OR_INFEAS,
       "The LP engine found the problem unbounded or infeasible without telling which.",
       "Solve again with a constant objective to test feasibility."),
    RC(OBX_RC_ITER_LIMIT_FEAS,
       "Iteration limit (`maxit`) reached at a feasible point; for a mixed-integer problem an "
       "integer feasible point was found.",
       "Increase `maxit`; the point returned is feasible."),
    RC(OBX_RC_TIME_LIMIT_FEAS,
       "Time limit (`maxtime_cpu`, `maxtime_real`, `mip_maxtime_cpu`, `mip_maxtime_real`) "
       "reached at a feasible point (an integer feasible point).",
       "Increase the time limit; the point returned is feasible."),
    RC(OBX_RC_FEVAL_LIMIT_FEAS,
       "Evaluation limit (`maxfevals`) reached at a feasible point.",
       "Increase `maxfevals`; the point returned is feasible."),
    RC(OBX_RC_MIP_EXH_FEAS,
       "Mixed-integer search finished with an integer feasible point, but optimality within the "
       "gap was not proved (for example nodes were pruned by a nonconvex relaxation, or MISQP "
       "ended).",
       "The point is integer feasible; for a convex model try `mip_method` 1 or 4."),
    RC(OBX_RC_MIP_TERM_FEAS,
       "Mixed-integer search stopped at its first integer feasible point (`mip_terminate` 1).",
       "Set `mip_terminate` 0 to search on."),
    RC(OBX_RC_MIP_SOLVE_LIMIT_FEAS,
       "Subproblem solve limit (`mip_maxsolves`) reached with an integer feasible point.",
       "Increase `mip_maxsolves`."),
    RC(OBX_RC_MIP_NODE_LIMIT_FEAS,
       "Node limit (`mip_maxnodes`) reached with an integer feasible point.",
       "Increase `mip_maxnodes`."),
    RC(OBX_RC_ITER_LIMIT_INFEAS,
       "Iteration limit reached at an infeasible point (no integer feasible point).",
       "Increase `maxit`, or try another start point or algorithm."),
    RC(OBX_RC_TIME_LIMIT_INFEAS,
       "Time limit reached at an infeasible point (no integer feasible point).",
       "Increase the time limit; for a mixed-integer problem try the heuristics "
       "(`mip_heuristic_strategy`)."),
    RC(OBX_RC_FEVAL_LIMIT_INFEAS,
       "Evaluation limit reached at an infeasible point (no integer feasible point).",
       "Increase `maxfevals`."),
    RC(OBX_RC_MIP_EXH_INFEAS,
       "Mixed-integer search finished without an integer feasible point: every node was "
       "explored or pruned.",
       "The model is infeasible when its relaxations are convex; check the integer bounds and "
       "rows."),
    RC(OBX_RC_MIP_SOLVE_LIMIT_INFEAS,
       "Subproblem solve limit reached without an integer feasible point.",
       "Increase `mip_maxsolves`."),
    RC(OBX_RC_MIP_NODE_LIMIT_INFEAS,
       "Node limit reached without an integer feasible point.",
       "Increase `mip_maxnodes`."),
    RC(OBX_RC_CALLBACK_ERR,
       "A user callback returned an error (a negative value other than the evaluation-error and "
       "stop requests).",
       "Check the callback; the log names the request."),
    RC(OBX_RC_LP_SOLVER_ERR,
       "The LP engine of the active-set algorithms failed.",
       "Try `algorithm` 1, or another `act_lpsolver`."),
    RC(OBX_RC_EVAL_ERR,
       "An evaluation failed: a callback reported an evaluation error, or returned a value that "
       "is not finite, where the algorithm could not step back.",
       "Check the functions at the point in the log; bounds (`honorbnds` 1) keep iterates where "
       "the functions are defined."),
    RC(OBX_RC_OUT_OF_MEMORY,
       "Not enough memory. The context stays usable.",
       "Free memory, reduce the problem, or choose a linear solver with less fill "
       "(`linsolver`)."),
    RC(OBX_RC_USER_TERMINATION,
       "The application stopped the solve: a callback returned the stop request (-504), or an "
       "interrupt reached a tree search.",
       "Nothing to mend; the best point so far is returned."),
    RC(OBX_RC_FILE_ERROR,
       "A file could not be opened or read (options file, tuner options file, MPS file, debug "
       "or output files).",
       "Check the file's name, path and contents; the log names the file."),
    RC(OBX_RC_BAD_PROBLEM_SIZE,
       "Bad problem size, objective goal or objective type.",
       "Check n, m and the objective arguments of the loading call."),
    RC(OBX_RC_BAD_CONSTRAINTS,
       "Bad constraint definition, or model structures that cannot be combined.",
       "The log names the constraint and what is wrong."),
    RC(OBX_RC_BAD_JACOBIAN, "A Jacobian index given twice.",
       "Merge the duplicate entries of the Jacobian pattern."),
    RC(OBX_RC_BAD_HESSIAN, "A Hessian index given twice.",
       "Merge the duplicate entries of the Hessian pattern."),
    RC(OBX_RC_BAD_CON_INDEX, "A constraint index out of range, or undefined constraint data.",
       "Constraint indexes run from 0 to m - 1."),
    RC(OBX_RC_BAD_JAC_INDEX, "An illegal Jacobian index.",
       "Jacobian entries name a constraint 0 to m - 1 and a variable 0 to n - 1."),
    RC(OBX_RC_BAD_HESS_INDEX,
       "An illegal Hessian index, including an entry in the lower triangle.",
       "Give the upper triangle only: row index <= column index."),
    RC(OBX_RC_BAD_CON_BOUNDS,
       "A bad constraint bound: undefined, of magnitude too large, or inconsistent.",
       "Use -1e20 / 1e20 (or -infinity / infinity in the current interface) for infinite "
       "bounds."),
    RC(OBX_RC_BAD_VAR_BOUNDS, "A bad variable bound.",
       "Use -1e20 / 1e20 for infinite bounds; a lower bound may not exceed its upper bound."),
    RC(OBX_RC_CALL_REFUSED,
       "A call not allowed in the current state or order: while a solve runs, before the problem "
       "is defined, after an input error, or repeated.",
       "See the log for the call and the state. After an input error the model must be built "
       "again on a new context."),
    RC(OBX_RC_BAD_CONTEXT, "A bad context handle (NULL or not a context).",
       "Pass the handle OB_new / OBX_new returned; the double option setters also return this "
       "for an unknown option name."),
    RC(OBX_RC_NULL_ARGUMENT, "A NULL argument where an array or value is required.",
       "Pass the array the call needs."),
    RC(OBX_RC_BAD_PARAM,
       "An option id that does not exist, a bad option value, or a callback that an option "
       "needs is missing.",
       "Check the option against docs/options.md; the log names it."),
    RC(OBX_RC_LINSOLVER_FATAL, "Fatal failure of a linear solver.",
       "Try another `linsolver`."),
    RC(OBX_RC_DERIV_CHECK_FAILED,
       "The derivative check found wrong derivatives and `derivcheck_terminate` asked to stop.",
       "Mend the derivatives the check report lists."),
    RC(OBX_RC_DERIV_CHECK_TERMINATE,
       "The derivative check finished and `derivcheck_terminate` asked to stop after it.",
       "Nothing to mend; set `derivcheck` 0 to solve."),
    RC(OBX_RC_TUNER_TOO_MANY,
       "The tuner's number of option combinations is too large.",
       "Give fewer values in the tuner options file, or set `tuner_maxtime_real` and use the "
       "random search."),
    RC(OBX_RC_NEGATIVE_COUNT, "A negative count was passed.", "Counts are 0 or more."),
    RC(OBX_RC_BAD_VAR_TYPE, "A bad variable type value.",
       "Use OBX_VARTYPE_CONTINUOUS, OBX_VARTYPE_INTEGER or OBX_VARTYPE_BINARY."),
    RC(OBX_RC_BAD_VAR_INDEX, "A variable index out of range, or undefined variable data.",
       "Variable indexes run from 0 to n - 1."),
    RC(OBX_RC_BAD_OBJECTIVE,
       "Bad objective data (property, goal, constant or coefficient), or an objective and "
       "residuals together.",
       "Check the objective calls; a least-squares model has residuals and no objective."),
    RC(OBX_RC_BAD_RESIDUALS, "Bad residual data (undefined constant or coefficient).",
       "Check the residual calls."),
    RC(OBX_RC_BAD_RSD_INDEX, "A residual index out of range or given twice.",
       "Residual indexes run from 0 to r - 1, once each per pattern."),
    RC(OBX_RC_INTERNAL_ERROR, "An internal error of the library.",
       "Report it with the log and the model (`OB_write_mps_file` or the options file)."),
};

// The count must be taken here, where the array's size is known: the header declares the array
// without a length, and sizeof does not compile on such a declaration. Dividing the whole size by
// the size of one row gives the number of rows; with 32-byte rows, a table of three would be 96 /
// 32 = 3. The value is a compile-time constant, so it is ready before any dynamic initializer in
// another file can call findReturnCode. Like the table, it is visible to other files through the
// header's extern declaration.
const size_t numReturnCodes = sizeof returnCodeTable / sizeof returnCodeTable[0];

// Looks a code up by value and hands out a pointer into the table, not a copy. The caller must not
// free it, and it stays valid as long as the table does, so it can be kept. The same code gives
// the same address on each call. Callers need to test for null before reading a field, since any
// int32_t is accepted, including numbers that no row carries.
const ReturnCodeInfo *findReturnCode(int32_t code) {
  // A linear scan asks nothing of the row order, so rows can be arranged for the reader of the
  // page and need not be sorted by code. Changing this to a binary search would tie the two
  // together. The first match wins: if two rows had the same code, the later one would still be in
  // the table but could not be reached from here. OBX_RC_OPTIMAL is found on the first comparison,
  // OBX_RC_INTERNAL_ERROR on the last.
  for (size_t i = 0; i < numReturnCodes; i++)
    if (returnCodeTable[i].code == code) return &returnCodeTable[i];
  // Reached only after each row has been compared. Null keeps an unlisted code apart from a listed
  // one, and no substitute row is made up for it, so the fallback wording is left to the caller.
  return nullptr;
}
