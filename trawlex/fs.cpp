// The recursive folder search; filled in by its own change.
namespace trawlex {}
