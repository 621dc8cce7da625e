/*
 * Starts a throwaway PostgreSQL server through shell commands and makes numbered databases in it
 * for the tests. The constructor stops at its first failure with the reason in why_, and sets
 * conninfo_ only once the server is up. The other methods read that string as the sign of a
 * running server.
 */
#include "server/tests/postgres_cluster.hpp"

#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace plk::server::testing {
namespace {

// A missing directory sets ec and gives an empty loop, so the result is empty too. Among several
// installations the greatest path in text order wins, 16 over 15.
std::string find_pg_bin() {
    std::error_code ec;
    std::string best;
    for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
        if (std::filesystem::exists(e.path() / "bin" / "initdb") && std::filesystem::exists(e.path() / "bin" / "pg_ctl"))
            best = std::max(best, (e.path() / "bin").string());
    return best;
}

// Zero means success; the command's own output is discarded.
int run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

}  // namespace

PostgresCluster::PostgresCluster() {
    const std::string bin = find_pg_bin();
    if (bin.empty()) {
        why_ = "initdb and pg_ctl were not found (the postgresql package is not installed)";
        return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "plinkora-pg-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        why_ = "no temporary directory";
        return;
    }
    dir_ = pattern;
    // PostgreSQL refuses to run as root: the cluster then belongs to an unprivileged user.
    std::string prefix;
    // mkdtemp makes the directory for its owner alone, so the other user could not enter it
    // without the chown.
    if (geteuid() == 0) {
        as_user_ = run("id -u postgres") == 0 ? "postgres" : "nobody";
        if (run("chown " + as_user_ + " " + dir_) != 0) {
            why_ = "cannot hand the cluster directory to " + as_user_;
            return;
        }
        prefix = "runuser -u " + as_user_ + " -- ";
    }
    const std::string data = dir_ + "/data";
    // Trust authentication lets the connection strings go without a password, and -U names the
    // superuser they log in as.
    if (run(prefix + bin + "/initdb -A trust -U plinkora -D " + data) != 0) {
        why_ = "initdb failed";
        return;
    }
    // No TCP at all: only the socket in the private directory.
    const std::string options = "-c listen_addresses='' -c unix_socket_directories=" + dir_ + " -c fsync=off";
    // -w waits until the server accepts connections, here for at most 60 seconds.
    if (run(prefix + bin + "/pg_ctl -w -t 60 -D " + data + " -l " + dir_ + "/log -o \"" + options + "\" start") != 0) {
        why_ = "pg_ctl could not start the cluster";
        return;
    }
    // libpq takes a host that begins with a slash as a socket directory.
    conninfo_ = "host=" + dir_ + " user=plinkora dbname=postgres";
}

PostgresCluster::~PostgresCluster() {
    if (dir_.empty()) return;
    const std::string prefix = as_user_.empty() ? "" : "runuser -u " + as_user_ + " -- ";
    // The server has to stop before its files go; an immediate stop skips the final checkpoint, as
    // the data is deleted next.
    if (!conninfo_.empty()) run(prefix + find_pg_bin() + "/pg_ctl -w -m immediate -D " + dir_ + "/data stop");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::string PostgresCluster::fresh_database() {
    if (conninfo_.empty()) return {};
    PGconn* c = PQconnectdb(conninfo_.c_str());
    const std::string name = "plinkora_test_" + std::to_string(++databases_);
    bool ok = PQstatus(c) == CONNECTION_OK;
    if (ok) {
        // The name is ours, never outside input.
        PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
    }
    // libpq needs PQfinish even when the connection failed.
    PQfinish(c);
    return ok ? "host=" + dir_ + " user=plinkora dbname=" + name : std::string();
}

// A failed start is not tried again: later calls get the same object with its why().
PostgresCluster& PostgresCluster::shared() {
    static PostgresCluster cluster;
    return cluster;
}

}  // namespace plk::server::testing
