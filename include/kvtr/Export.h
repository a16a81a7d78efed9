#pragma once

/// Marks a declaration that must stay visible across shared-library boundaries.
#define KVTR_API __attribute__((visibility("default")))
