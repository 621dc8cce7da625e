#pragma once
// The stores' schema as an ordered list of steps. A database records the last step it ran in
// `schema_version`; at open, each store runs the steps after that one, all in one transaction,
// so a failed step leaves the database as it was. Add a step at the end for every change of the
// tables; never edit a step that a release has run.
#include <span>

namespace plk::server {

struct SchemaStep {
    int version;           // the database's version once this step has run: 1, 2, 3, ...
    const char* what;      // named in the error when the step fails
    const char* sqlite;    // the step's statements for each store
    const char* postgres;
};

std::span<const SchemaStep> schema_steps();

}  // namespace plk::server
