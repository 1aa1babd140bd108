// Placeholder so that a kit without sources yet still forms a library.
