Rem upper anchor
