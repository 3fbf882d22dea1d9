// The configuration-file table; filled in by its own change.
namespace kv {}
