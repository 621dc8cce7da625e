#pragma once
// A private PostgreSQL cluster for the tests: initdb and pg_ctl from Debian's postgresql
// package, in a temporary directory, listening only on a unix socket there, run as an
// unprivileged user when the tests run as root. Empty conninfo (and `why`) when none starts.
#include <string>

namespace plk::server::testing {

class PostgresCluster {
public:
    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    const std::string& conninfo() const { return conninfo_; }
    // The connection string of a new, empty database in the cluster; empty on failure.
    std::string fresh_database();
    const std::string& why() const { return why_; }

    // One cluster for the whole test binary, started on first use.
    static PostgresCluster& shared();

private:
    std::string dir_, as_user_, conninfo_, why_;
    int databases_ = 0;
};

}  // namespace plk::server::testing
