/*
 * Creates a throwaway database in the constructor and removes it, with its sibling, in the
 * destructor. An empty cluster URI selects SQLite and leaves database_ empty, which is how the
 * other methods tell the two kinds apart.
 */
#include "bench_database.h"

#include <pqxx/pqxx>

#include <random>

namespace {

std::string randomName(const char* prefix) {
    std::random_device random;
    return prefix + std::to_string(random()) + std::to_string(random());
}

void runOnCluster(const std::string& cluster, const std::string& sql) {
    // CREATE DATABASE and DROP DATABASE are refused inside a transaction block, hence
    // nontransaction. The session uses the postgres database because PostgreSQL will not drop the
    // one a session is connected to.
    pqxx::connection admin(cluster + "/postgres");
    pqxx::nontransaction(admin).exec(sql);
}

} // namespace

BenchDatabase::BenchDatabase(const std::string& postgresCluster)
    : cluster_(postgresCluster) {
    if (cluster_.empty()) {
        folder_ = std::filesystem::temp_directory_path() / randomName("jotvale-server-load-");
        std::filesystem::create_directories(folder_);
        location_ = (folder_ / "server.db").string();
        return;
    }
    database_ = randomName("jotvale_bench_");
    runOnCluster(cluster_, "CREATE DATABASE " + database_);
    location_ = cluster_ + "/" + database_;
}

std::string BenchDatabase::sibling(const char* name) {
    if (!isPostgres())
        return (folder_ / name).string();
    // Kept in a member so that the destructor can drop this database too.
    siblingDatabase_ = database_ + "_" + name;
    runOnCluster(cluster_, "CREATE DATABASE " + siblingDatabase_);
    return cluster_ + "/" + siblingDatabase_;
}

BenchDatabase::~BenchDatabase() {
    try {
        if (!isPostgres()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
            return;
        }
        for (const std::string& name : {database_, siblingDatabase_})
            if (!name.empty())
                runOnCluster(cluster_, "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    } catch (const std::exception&) {
        // Left for the cluster's owner to drop.
    }
}
