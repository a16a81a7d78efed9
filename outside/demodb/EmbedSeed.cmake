# Writes the demo seed scripts into a C++ source as UTF-8 literals.
# Called with -DSEED_DIR=<data/demo> -DOUT=<file.cpp>.
file(READ ${SEED_DIR}/schema.sql schema)
file(READ ${SEED_DIR}/seed.sql seed)
file(WRITE ${OUT} "// Generated from data/demo by EmbedSeed.cmake; do not edit.\n")
file(APPEND ${OUT} "namespace kvtr::demodb::seed {\n")
file(APPEND ${OUT} "extern const char8_t SchemaSql[] = u8R\"KVTRSEED(${schema})KVTRSEED\";\n")
file(APPEND ${OUT} "extern const char8_t SeedSql[] = u8R\"KVTRSEED(${seed})KVTRSEED\";\n")
file(APPEND ${OUT} "}\n")
